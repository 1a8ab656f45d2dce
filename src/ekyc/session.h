// What the steps of one application share: who the applicant is, the OTP being confirmed and
// its counters, where a resumed application stands. One per run, owned by the run context and
// handed to each controller when it is made; controllers never reach each other otherwise.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace ekyc {

class Session : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMaxResends = 3;
  static constexpr int kMaxWrongOtps = 3;
  // Shown when either count goes past its limit.
  static constexpr const char* kLimitError = QT_TRANSLATE_NOOP(
      "ekyc::Session", "Quý khách thực hiện quá số lần cho phép, vui lòng thực hiện lại.");

  explicit Session(QObject* parent = nullptr) : QObject(parent) {}

  QString phoneNumber() const { return m_phoneNumber; }
  QString idNumber() const { return m_idNumber; }
  QString partnerCode() const { return m_partnerCode; }
  // The handle of the OTP being confirmed; null before a register (or final OTP) call gave one.
  const QString* sessionToConfirmed() const {
    return m_sessionToConfirmed ? &*m_sessionToConfirmed : nullptr;
  }
  // The lead's last step reported by the first OTP ("" for a new lead).
  QString lastStep() const { return m_lastStep; }
  int resendOtpCount() const { return m_resendOtpCount; }
  int wrongOtpCount() const { return m_wrongOtpCount; }

  void setPhoneNumber(const QString& value);
  void setIdNumber(const QString& value);
  void setPartnerCode(const QString& value);
  void setSessionToConfirmed(const QString& value);
  void setLastStep(const QString& value);

  // Counts one resend; false once more than kMaxResends were asked for.
  bool countResend();
  // Counts one wrong code; true when that was one too many (the count starts again).
  bool countWrongOtp();
  void resetOtpCounts();

 signals:
  void phoneNumberChanged();
  void idNumberChanged();
  void partnerCodeChanged();
  void otpSessionChanged();  // the handle being confirmed
  void lastStepChanged();
  void otpCountsChanged();

 private:
  QString m_phoneNumber;
  QString m_idNumber;
  QString m_partnerCode;
  std::optional<QString> m_sessionToConfirmed;
  QString m_lastStep;
  int m_resendOtpCount = 0;
  int m_wrongOtpCount = 0;
};

}  // namespace ekyc
