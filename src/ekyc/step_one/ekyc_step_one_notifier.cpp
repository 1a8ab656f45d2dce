/*
 * Checks the phone and ID number of step one, sends the registration and decides from the reply
 * which page, dialog or toast follows. The field values and the OTP handle live in the Session,
 * whose signals are passed on from here; the error messages and the last reply are kept in this
 * object. A submit runs from onSubmit() through callStepOne() to onRegisterReply(), and the dialog
 * opened there can start callStepOne() again with the new phone number. The OTP resends, for step
 * one and step four, first ask the session whether another one is allowed.
 */
#include "step_one/ekyc_step_one_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include "apis/api_helper.h"
#include "apis/step_four_api.h"
#include "flow.h"
#include "apis/step_one_api.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/guarded_action.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "helpers/toast_helper.h"
#include "session.h"
#include "shell/config_loader.h"
#include "helpers/ekyc_dialog.h"

namespace ekyc {

namespace {

// A refusal's message as an error toast. The client core has shown a "FAIL" reply's message
// already, and one reply is one toast.
void showRefusal(const StepOneResponseModel& reply) {
  if (reply.status != "FAIL") ToastHelper::showError(q(reply.message));
}

}  // namespace

EKycStepOneNotifier::EKycStepOneNotifier(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {
  connect(&m_session, &Session::phoneNumberChanged, this, &EKycStepOneNotifier::phoneNumberChanged);
  connect(&m_session, &Session::idNumberChanged, this, &EKycStepOneNotifier::idNumberChanged);
  connect(&m_session, &Session::partnerCodeChanged, this, &EKycStepOneNotifier::partnerCodeChanged);
  // A new OTP handle is announced as replyChanged; setStepOneResponseModel() depends on this
  // connection for its single announcement.
  connect(&m_session, &Session::otpSessionChanged, this, &EKycStepOneNotifier::replyChanged);
}

QString EKycStepOneNotifier::phoneNumber() const { return m_session.phoneNumber(); }
QString EKycStepOneNotifier::idNumber() const { return m_session.idNumber(); }
QString EKycStepOneNotifier::partnerCode() const { return m_session.partnerCode(); }
const QString* EKycStepOneNotifier::sessionToConfirmed() const {
  // May be null, so callers have to check before reading the text.
  return m_session.sessionToConfirmed();
}

QString EKycStepOneNotifier::phoneT24() const {
  return m_stepOneResponseModel ? q(m_stepOneResponseModel->data.phoneT24) : QString();
}

bool EKycStepOneNotifier::isPhoneFormat(const QString& phone) {
  // A zero, a digit from 1 to 9, then eight more digits: "0912345678" passes, "0012345678" does
  // not. The size check below is needed as well, because `$` also matches before a final line
  // break.
  static const QRegularExpression pattern(QStringLiteral("^[0]{1,1}[1-9]{1,1}[0-9]{8,8}$"));
  return phone.size() == 10 && pattern.match(phone).hasMatch();
}

bool EKycStepOneNotifier::isIdFormat(const QString& id) {
  // Only the length counts, 9 or 12 characters; what they are is not looked at.
  return id.size() == 9 || id.size() == 12;
}

// A full number lowers the phone message; the ID message goes with any edit of the ID number.
// The session announces a new value (one signal with the field's message, lowered first).
void EKycStepOneNotifier::setPhoneNumber(const QString& value) {
  // A longer text is ignored as a whole: neither the stored number nor the message changes.
  if (value.size() > 10) return;
  // The tenth character lowers the message even if the number is malformed; the format is judged
  // again by validatePhoneNumber() or onSubmit().
  const bool lowerError = value.size() == 10 && !m_phoneNumberError.isEmpty();
  if (lowerError) m_phoneNumberError.clear();
  if (value != m_session.phoneNumber()) {
    m_session.setPhoneNumber(value);
  } else if (lowerError) {
    // The stored number is unchanged here, so the lowered message has to be announced directly.
    emit phoneNumberChanged();
  }
}

void EKycStepOneNotifier::setIdNumber(const QString& value) {
  const bool lowerError = !m_idNumberError.isEmpty();
  m_idNumberError.clear();
  // A text of more than 12 characters is not stored, yet it still lowers the message, which the
  // branch below then announces.
  if (value.size() <= 12 && value != m_session.idNumber()) {
    m_session.setIdNumber(value);
  } else if (lowerError) {
    emit idNumberChanged();
  }
}

void EKycStepOneNotifier::validatePhoneNumber() {
  // This check only raises the message. Lowering it is left to setPhoneNumber().
  if (isPhoneFormat(m_session.phoneNumber())) return;
  m_phoneNumberError = tr(kPhoneError);
  emit phoneNumberChanged();
}

void EKycStepOneNotifier::setPartnerCode(const QString& partnerCode) {
  m_session.setPartnerCode(partnerCode);
}

void EKycStepOneNotifier::setCameras(QVariantList cameras) { m_cameras = std::move(cameras); }

void EKycStepOneNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit loadingChanged();
}

// One announcement, once the reply and its handle are both stored: whoever hears of the reply
// may confirm its OTP at once.
void EKycStepOneNotifier::setStepOneResponseModel(StepOneResponseModel reply) {
  // Read before the move below, which leaves `reply` without dependable contents.
  const QString handle = q(reply.data.sessionToConfirmed);
  m_stepOneResponseModel = std::move(reply);
  const QString* stored = m_session.sessionToConfirmed();
  // If the handle is the same as before, there is no change for the session to announce, so the
  // signal is sent from here. A null handle counts as different and goes through the session.
  if (stored && *stored == handle) {
    emit replyChanged();
  } else {
    m_session.setSessionToConfirmed(handle);  // announced as replyChanged
  }
}

void EKycStepOneNotifier::setSessionToConfirmed(const QString& value) {
  m_session.setSessionToConfirmed(value);
}

QCoro::Task<> EKycStepOneNotifier::onSubmit(int routeId) {
  // The phone is checked first and a failure ends the submit, so with both fields wrong only the
  // phone message appears; the ID message follows on the next try.
  if (!isPhoneFormat(m_session.phoneNumber())) {
    m_phoneNumberError = tr(kPhoneError);
    emit phoneNumberChanged();
    co_return;
  }
  if (!isIdFormat(m_session.idNumber())) {
    m_idNumberError = tr(kIdError);
    emit idNumberChanged();
    co_return;
  }
  co_await callStepOne(routeId, false);
}

QCoro::Task<> EKycStepOneNotifier::callStepOne(int routeId, bool isChangePhone) {
  // Copied at the time of the call, so edits made while the request is on its way do not reach it.
  const QString phone = m_session.phoneNumber(), pid = m_session.idNumber(),
                partner = m_session.partnerCode();
  auto request = [phone, pid, partner, isChangePhone]() -> QCoro::Task<StepOneResponseModel> {
    StepOneApi api;
    // No co_await inside ?: - GCC 12 destroys the result twice there.
    StepOneResponseModel reply;
    // The flag selects the endpoint; both take the same three values and answer with the same
    // model.
    if (isChangePhone) {
      reply = co_await api.stepOneSubmitChangePhoneNumber(phone, pid, partner);
    } else {
      reply = co_await api.stepOneSubmit(phone, pid, partner);
    }
    co_return reply;
  };
  auto action = guardedAction(
      this, &EKycStepOneNotifier::setIsLoading, std::move(request),
      [this, routeId](const StepOneResponseModel& reply) { onRegisterReply(routeId, reply); });
  co_await std::move(action);
}

void EKycStepOneNotifier::onRegisterReply(int routeId, const StepOneResponseModel& reply) {
  // Only a "SUCCESS" status goes on to the code; the event below is therefore not registered for a
  // refused registration.
  if (reply.status != "SUCCESS") {
    showRefusal(reply);
    return;
  }
  const QString code = q(reply.code);
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
  // These codes are tested before the token, so a reply with one of them goes to the OTP page even
  // if it also carries a token.
  if (code == QLatin1String("LEAD-01") || code == QLatin1String("LEAD-09")) {
    // Stored before the page is pushed, so the OTP page finds the handle it needs for confirming.
    setStepOneResponseModel(reply);
    RouteTarget otp = flow::target(flow::Step::Otp);
    otp.args.insert(QStringLiteral("code"), code);
    Navigator::instance().push(otp.name, otp.args);
  } else if (code == QLatin1String("LEAD-02")) {
    // The reply is not stored in this case: the applicant first has to choose between the phone
    // number on record and the new one.
    _showLead02Dialog(routeId, q(reply.data.phoneDB));
  } else if (!reply.data.jwt.empty()) {
    // The token is put in place before step two opens, so that page's requests can already find
    // it.
    AppData::instance().setValue(q(reply.data.jwt));
    setStepOneResponseModel(reply);
    const RouteTarget stepTwo = flow::target(flow::Step::StepTwo);
    Navigator::instance().push(stepTwo.name, stepTwo.args);
  } else {
    // LEAD-06 and any code without a token: nothing opens, so the reply's message says why.
    const QString message = q(reply.message);
    // An empty message would make an empty toast, so the generic error takes its place.
    if (message.isEmpty()) {
      ToastHelper::showError(ApiHelper::genericError());
    } else {
      ToastHelper::show(message);
    }
  }
}

int EKycStepOneNotifier::_showLead02Dialog(int routeId, const QString& phoneDB) {
  // The dialog's answer may come after this object is gone; the guarded pointer then makes the
  // button do nothing.
  QPointer<EKycStepOneNotifier> self(this);
  return showAlertDialog(
      QString::fromUtf8(kLead02Dialog), tr("Thông báo"),
      {tr("Quý khách đã có bản ghi trước đó với số điện thoại %1, quý khách có chắc muốn thay "
          "đổi số điện thoại không?")
           .arg(phoneDB)},
      {tr("Sử dụng SĐT mới"), tr("Tiếp tục sử dụng SĐT cũ")}, [self, routeId](int button) {
        // Button 0 is the first label, the one for using the new number, and it sends the
        // registration again as a phone change. Button 1 sends nothing. Reordering the labels
        // would swap the two meanings.
        if (button == 0 && self) self->callStepOne(routeId, true);
      });
}

bool EKycStepOneNotifier::takeResend(int routeId) {
  // False means the limit is reached: the error is shown, the route is closed, and the resend that
  // asked has to stop without sending.
  if (m_session.countResend()) return true;
  ToastHelper::showError(Session::tr(Session::kLimitError));
  Navigator::instance().close(routeId);
  return false;
}

// The resends say nothing on the console: the lower layers have shown their toasts and the
// applicant may resend again.
QCoro::Task<> EKycStepOneNotifier::resendOtp(int routeId) {
  if (!takeResend(routeId)) co_return;
  const QString phone = m_session.phoneNumber(), pid = m_session.idNumber(),
                partner = m_session.partnerCode();
  auto request = endpointCall(&StepOneApi::stepOneSubmit, phone, pid, partner);
  auto action = guardedAction(this, ActionGuard<EKycStepOneNotifier>{.failure = Failure::Quiet},
                              std::move(request), [](const StepOneResponseModel& reply) {
                                if (reply.status != "SUCCESS") showRefusal(reply);
                              });
  co_await std::move(action);
}

QCoro::Task<> EKycStepOneNotifier::resendOtpStepFour(int routeId) {
  if (!takeResend(routeId)) co_return;
  auto request = endpointCall(&StepFourApi::registerOTPFinalStep);
  auto action = guardedAction(
      this, ActionGuard<EKycStepOneNotifier>{.failure = Failure::Quiet}, std::move(request),
      [this](const StepOneResponseModel& reply) {
        if (reply.status == "SUCCESS") {
          // Each resend here brings its own handle, which must replace the old one before the
          // applicant confirms the new OTP.
          setSessionToConfirmed(q(reply.data.sessionToConfirmed));
          EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
        } else {
          showRefusal(reply);
        }
      });
  co_await std::move(action);
}

QCoro::Task<> EKycStepOneNotifier::onStepOneBackPressed() {
  // Outside iOS the module asks to leave straight away. On iOS the host is asked to close first,
  // and its answer decides.
  if (!AppConfig::instance().isIos()) {
    emit leaveModuleRequested();
    co_return;
  }
  auto request = []() -> QCoro::Task<QJsonValue> {
    // Built before the await: string literals inside an awaited expression trip GCC 12.
    const QString channel = QStringLiteral("close");
    const QJsonValue args = QJsonObject{{QStringLiteral("data"), QStringLiteral("EKyc Closing")}};
    QJsonValue reply = co_await HostBridge::call(channel, channel, args);
    co_return reply;
  };
  // A failure leaves the applicant on step one: the host could not close the module.
  auto action = guardedAction(this, ActionGuard<EKycStepOneNotifier>{.failure = Failure::Quiet},
                              std::move(request), [this](const QJsonValue& reply) {
                                // Only the text "true" counts as consent; a JSON boolean true is
                                // not a string and leaves the applicant on the page.
                                if (reply.isString() && reply.toString() == QLatin1String("true"))
                                  emit leaveModuleRequested();
                              });
  co_await std::move(action);
}

void EKycStepOneNotifier::onStepOneScreenCreated(const QVariantList& cameras) {
  ConfigLoader::instance().start();
  setCameras(cameras);
}

}  // namespace ekyc
