// The six OTP digits, the resend and wrong-answer counters, both OTP confirmations and the
// resume routing after the first one.
#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "flow.h"

namespace ekyc {

class Session;
struct StepOneConfirmOTPResponseModel;

class EKycOTPNotifier : public QObject {
  Q_OBJECT
  // By concern: the counters (the session's), the busy flag, the digits typed.
  Q_PROPERTY(int wrongOtpCount READ wrongOtpCount NOTIFY countsChanged)
  Q_PROPERTY(int resendOtpCount READ resendOtpCount NOTIFY countsChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(QString otp READ otp NOTIFY otpChanged)
  Q_PROPERTY(QString firstDigit READ firstDigit NOTIFY otpChanged)
  Q_PROPERTY(bool isOtpComplete READ isOtpComplete NOTIFY otpChanged)

 public:
  static constexpr int kOtpLength = 6;
  static constexpr const char* kOtpLengthError =
      QT_TRANSLATE_NOOP("ekyc::EKycOTPNotifier", "Mã OTP phải có độ dài 6 ký tự.");
  static constexpr const char* kNoTokenError =
      QT_TRANSLATE_NOOP("ekyc::EKycOTPNotifier", "Có lỗi xảy ra, vui lòng thử lại sau");
  static constexpr const char* kNoAppError =
      QT_TRANSLATE_NOOP("ekyc::EKycOTPNotifier", "Lỗi không tìm thấy Halvora LUMO");
  static constexpr const char* kLead04Dialog = "alert_dialog_lead_04";
  static constexpr const char* kLead05Dialog = "alert_dialog_lead_05";

  explicit EKycOTPNotifier(Session& session, QObject* parent = nullptr);

  int wrongOtpCount() const;
  int resendOtpCount() const;
  bool isLoading() const { return m_isLoading; }
  QString otp() const { return m_otp; }
  QString firstDigit() const { return m_firstDigit; }
  bool isOtpComplete() const { return m_isOtpComplete; }

  Q_INVOKABLE void setOtp(const QString& digit);
  Q_INVOKABLE void subStractOtp();
  Q_INVOKABLE void clearOtp();
  Q_INVOKABLE void clearData();
  void setIsLoading(bool flag);

  // False (after the limit toast) once more than three resends were asked for.
  bool increaseResendOtpCount();
  // The fourth wrong reply closes the OTP screen `routeId` and starts the count again.
  void increaseWrongOtpCount(int routeId);

  // The route id is the OTP screen's.
  QCoro::Task<> stepOneConfirmOTP(int routeId);
  QCoro::Task<> stepFourConfirmOTP(int routeId);

  // Where a resumed application continues (the road's table, after the SPECIAL rule); nullopt:
  // the OTP screen stays.
  static std::optional<RouteTarget> resumeTarget(const QString& lastStep, const QString& type);
  // Replaces the OTP screen by the resume target; with none, says that the flow stopped there.
  void navigateLastStep(int routeId, const QString& lastStep, const QString& type);

  int _showMyDialog(int routeId);
  int _showMyDialogWithMessage(int routeId, const QString& message);
  void openUrl();

 signals:
  void countsChanged();
  void loadingChanged();
  void otpChanged();

 private:
  void onStepOneConfirmReply(int routeId, const StepOneConfirmOTPResponseModel& reply);

  Session& m_session;
  bool m_isLoading = false;
  QString m_otp;
  QString m_firstDigit;
  bool m_isOtpComplete = false;
};

struct FinishResponseModel;
// The success screen's arguments: "reply" (the reply as an object; a page's "data" is its
// children) and "dataJson" (the text
// handed to the host).
QVariantMap successArgs(const FinishResponseModel& reply);

// Replaces the route `routeId` by `target` (a push when the route is no longer on top, so a
// toast above it is not the one replaced).
void replaceRoute(int routeId, const RouteTarget& target);

}  // namespace ekyc
