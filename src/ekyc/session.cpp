/*
 * Stores the shared values and signals a setter only on a real change, which keeps bindings and
 * listeners from running for nothing.
 */
#include "session.h"

namespace ekyc {

namespace {
template <class T>
bool assign(T& member, const T& value) {
  if (member == value) return false;
  member = value;
  return true;
}
}  // namespace

void Session::setPhoneNumber(const QString& value) {
  if (assign(m_phoneNumber, value)) emit phoneNumberChanged();
}

void Session::setIdNumber(const QString& value) {
  if (assign(m_idNumber, value)) emit idNumberChanged();
}

void Session::setPartnerCode(const QString& value) {
  if (assign(m_partnerCode, value)) emit partnerCodeChanged();
}

void Session::setSessionToConfirmed(const QString& value) {
  // Going from no handle to an empty one still counts as a change.
  if (assign(m_sessionToConfirmed, std::optional<QString>(value))) emit otpSessionChanged();
}

void Session::setLastStep(const QString& value) {
  if (assign(m_lastStep, value)) emit lastStepChanged();
}

bool Session::countResend() {
  ++m_resendOtpCount;
  emit otpCountsChanged();
  // With a limit of 3, calls one to three return true and the fourth false.
  return m_resendOtpCount <= kMaxResends;
}

bool Session::countWrongOtp() {
  ++m_wrongOtpCount;
  const bool tooMany = m_wrongOtpCount > kMaxWrongOtps;
  // The fourth wrong code lands here; zeroing before the signal lets listeners read 0.
  if (tooMany) m_wrongOtpCount = 0;
  emit otpCountsChanged();
  return tooMany;
}

void Session::resetOtpCounts() {
  if (m_resendOtpCount == 0 && m_wrongOtpCount == 0) return;
  m_resendOtpCount = 0;
  m_wrongOtpCount = 0;
  emit otpCountsChanged();
}

}  // namespace ekyc
