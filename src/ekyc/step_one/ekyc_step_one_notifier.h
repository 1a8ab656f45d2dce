// Step one: phone and ID number, their checks, the register call and where it leads.
#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>

#include "apis/models/response/step_one_response_model.h"

namespace ekyc {

class Session;

class EKycStepOneNotifier : public QObject {
  Q_OBJECT
  // One signal per concern: a field with its message, the busy flag, the register reply.
  // The phone, ID number and partner code are the session's; the messages are this screen's.
  Q_PROPERTY(QString phoneNumber READ phoneNumber NOTIFY phoneNumberChanged)
  Q_PROPERTY(QString phoneNumberError READ phoneNumberError NOTIFY phoneNumberChanged)
  Q_PROPERTY(QString idNumber READ idNumber NOTIFY idNumberChanged)
  Q_PROPERTY(QString idNumberError READ idNumberError NOTIFY idNumberChanged)
  Q_PROPERTY(QString partnerCode READ partnerCode NOTIFY partnerCodeChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(QString phoneT24 READ phoneT24 NOTIFY replyChanged)

 public:
  static constexpr const char* kPhoneError = QT_TRANSLATE_NOOP(
      "ekyc::EKycStepOneNotifier", "Định dạng số điện thoại không đúng, vui lòng thử lại.");
  static constexpr const char* kIdError =
      QT_TRANSLATE_NOOP("ekyc::EKycStepOneNotifier", "Số CMND không đúng định dạng");
  static constexpr const char* kLead02Dialog = "alert_dialog_lead_02";

  explicit EKycStepOneNotifier(Session& session, QObject* parent = nullptr);

  QString phoneNumber() const;
  QString phoneNumberError() const { return m_phoneNumberError; }
  QString idNumber() const;
  QString idNumberError() const { return m_idNumberError; }
  QString partnerCode() const;
  bool isLoading() const { return m_isLoading; }
  // data "phoneT24" of the last accepted register reply, "" before one arrived.
  QString phoneT24() const;

  // Longer texts than the field allows are refused; every change is announced.
  Q_INVOKABLE void setPhoneNumber(const QString& value);
  Q_INVOKABLE void setIdNumber(const QString& value);
  Q_INVOKABLE void validatePhoneNumber();
  void setPartnerCode(const QString& partnerCode);
  void setCameras(QVariantList cameras);
  void setIsLoading(bool flag);
  // Stores the register reply and its OTP handle, then announces them (replyChanged).
  void setStepOneResponseModel(StepOneResponseModel reply);
  void setSessionToConfirmed(const QString& value);

  // Each is null before it was set.
  const QVariantList* cameras() const { return m_cameras ? &*m_cameras : nullptr; }
  const StepOneResponseModel* stepOneResponseModel() const {
    return m_stepOneResponseModel ? &*m_stepOneResponseModel : nullptr;
  }
  const QString* sessionToConfirmed() const;

  static bool isPhoneFormat(const QString& phone);
  static bool isIdFormat(const QString& id);

  // The route id is the calling screen's (the OTP screen for the two resends).
  QCoro::Task<> onSubmit(int routeId = 0);
  QCoro::Task<> callStepOne(int routeId, bool isChangePhone);
  QCoro::Task<> resendOtp(int routeId);
  QCoro::Task<> resendOtpStepFour(int routeId);
  // The step-one screen's back arrow.
  QCoro::Task<> onStepOneBackPressed();
  // The step-one screen's start: the configuration load (not awaited) and the cameras.
  Q_INVOKABLE void onStepOneScreenCreated(const QVariantList& cameras);

  // Returns the dialog's route id.
  int _showLead02Dialog(int routeId, const QString& phoneDB);

 signals:
  void phoneNumberChanged();
  void idNumberChanged();
  void partnerCodeChanged();
  void loadingChanged();
  // The register reply or the session handle of the OTP being confirmed.
  void replyChanged();
  // The applicant leaves the module (the system navigator's job; the shell connects it).
  void leaveModuleRequested();

 private:
  void onRegisterReply(int routeId, const StepOneResponseModel& reply);
  // Counts a resend; once they are used up, closes the OTP screen and says no.
  bool takeResend(int routeId);

  Session& m_session;
  QString m_phoneNumberError;
  QString m_idNumberError;
  std::optional<QVariantList> m_cameras;
  bool m_isLoading = false;
  std::optional<StepOneResponseModel> m_stepOneResponseModel;
};

}  // namespace ekyc
