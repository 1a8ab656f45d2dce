/*
 * Checks the phone and ID number, sends the register call and picks the next screen from the
 * reply. onSubmit() runs through callStepOne() to onRegisterReply(), which shows an error, opens
 * the OTP screen, asks about a changed phone number, or stores the token and opens step two. The
 * dialog's first button leads back into callStepOne(), so its reply is sorted by the same rules.
 * Both resends must first get a yes from takeResend(), which counts on the OTP controller. The
 * last reply and the session handle stay here for other screens to read.
 */
#include "step_one/ekyc_step_one_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>

#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "controller_registry.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/guarded_action.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "helpers/toast_helper.h"
#include "shell/config_loader.h"
#include "helpers/ekyc_dialog.h"

namespace ekyc {

EKycStepOneNotifier::EKycStepOneNotifier(QObject* parent) : QObject(parent) {}

QString EKycStepOneNotifier::phoneT24() const {
  return m_stepOneResponseModel ? q(m_stepOneResponseModel->data.phoneT24) : QString();
}

bool EKycStepOneNotifier::isPhoneFormat(const QString& phone) {
  // A zero, a digit from 1 to 9, then eight more digits: "0912345678" passes, "0012345678" does
  // not. The size test is still needed, because `$` also matches before a final newline and would
  // let an eleventh character through.
  static const QRegularExpression pattern(QStringLiteral("^[0]{1,1}[1-9]{1,1}[0-9]{8,8}$"));
  return phone.size() == 10 && pattern.match(phone).hasMatch();
}

bool EKycStepOneNotifier::isIdFormat(const QString& id) {
  // Only the length decides: 9 and 12 pass, 10 and 11 do not. setIdNumber() accepts those lengths
  // while the applicant types, so onSubmit() has to test again.
  return id.size() == 9 || id.size() == 12;
}

void EKycStepOneNotifier::setPhoneNumber(const QString& value) {
  // An eleventh character is refused and the stored number stays as it was.
  if (value.size() > 10) return;
  m_phoneNumber = value;
  // Shorter text is stored without a signal; a shown error goes away when the tenth character
  // arrives, whatever the digits are. The format itself is judged in validatePhoneNumber() and
  // onSubmit().
  if (value.size() == 10) {
    m_phoneNumberError.clear();
    emit phoneNumberChanged();
  }
}

void EKycStepOneNotifier::setIdNumber(const QString& value) {
  m_idNumberError.clear();
  if (value.size() > 12) return;
  m_idNumber = value;
  if (value.size() == 12) emit idNumberChanged();
}

void EKycStepOneNotifier::validatePhoneNumber() {
  // A good number leaves here without touching the error, since clearing it is the job of
  // setPhoneNumber().
  if (isPhoneFormat(m_phoneNumber)) return;
  m_phoneNumberError = QString::fromUtf8(kPhoneError);
  emit phoneNumberChanged();
}

void EKycStepOneNotifier::setPartnerCode(QString partnerCode) {
  m_partnerCode = std::move(partnerCode);
  emit partnerCodeChanged();
}

void EKycStepOneNotifier::setCameras(QVariantList cameras) { m_cameras = std::move(cameras); }

void EKycStepOneNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit loadingChanged();
}

void EKycStepOneNotifier::setStepOneResponseModel(StepOneResponseModel reply) {
  m_stepOneResponseModel = std::move(reply);
  emit replyChanged();
}

void EKycStepOneNotifier::setSessionToConfirmed(QString value) {
  m_sessionToConfirmed = std::move(value);
  emit replyChanged();
}

QCoro::Task<> EKycStepOneNotifier::onSubmit(int routeId) {
  // The phone is tested first and the first failure ends the submit, so with both fields wrong
  // only the phone message is set by this call.
  if (!isPhoneFormat(m_phoneNumber)) {
    m_phoneNumberError = QString::fromUtf8(kPhoneError);
    emit phoneNumberChanged();
    co_return;
  }
  if (!isIdFormat(m_idNumber)) {
    m_idNumberError = QString::fromUtf8(kIdError);
    emit idNumberChanged();
    co_return;
  }
  co_await callStepOne(routeId, false);
}

QCoro::Task<> EKycStepOneNotifier::callStepOne(int routeId, bool isChangePhone) {
  // Copies taken before the call starts: edits made while it runs do not change what is sent.
  const QString phone = m_phoneNumber, pid = m_idNumber, partner = m_partnerCode;
  auto request = [phone, pid, partner, isChangePhone]() -> QCoro::Task<StepOneResponseModel> {
    StepOneApi api;
    // No co_await inside ?: - GCC 12 destroys the result twice there.
    StepOneResponseModel reply;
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
  // A refused registration shows the server's message and changes nothing here: no event, no
  // stored reply, no navigation.
  if (reply.status != "SUCCESS") {
    ToastHelper::showError(q(reply.message));
    return;
  }
  const QString code = q(reply.code);
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
  // Both codes need an OTP first. The code travels with the route, and the reply and session are
  // stored before the push so that they are in place when the OTP screen opens.
  if (code == QLatin1String("LEAD-01") || code == QLatin1String("LEAD-09")) {
    const QString session = q(reply.data.sessionToConfirmed);
    setStepOneResponseModel(reply);
    m_sessionToConfirmed = session;
    Navigator::instance().push(
        QStringLiteral("EKycOtp"),
        {{QStringLiteral("type"), QStringLiteral("OTP_STEP_ONE")}, {QStringLiteral("code"), code}});
  } else if (code == QLatin1String("LEAD-02")) {
    // Neither reply nor session is kept on this branch; the applicant's choice in the dialog
    // decides whether a second register call is made.
    _showLead02Dialog(routeId, q(reply.data.phoneDB));
  } else if (!reply.data.jwt.empty()) {
    // Reached with another code and a non-empty token: the OTP screen is skipped. The token goes
    // into AppData before step two is pushed, so it is already there when that screen starts.
    const QString session = q(reply.data.sessionToConfirmed);
    const QString jwt = q(reply.data.jwt);
    setStepOneResponseModel(reply);
    m_sessionToConfirmed = session;
    AppData::instance().setValue(jwt);
    Navigator::instance().push(QStringLiteral("EKycStepTwo"),
                               {{QStringLiteral("lastStep"), QString()}});
  }
}

int EKycStepOneNotifier::_showLead02Dialog(int routeId, const QString& phoneDB) {
  // The dialog's callback may outlive this controller; the guarded pointer turns null then and the
  // button does nothing.
  QPointer<EKycStepOneNotifier> self(this);
  return showAlertDialog(
      QString::fromUtf8(kLead02Dialog), QStringLiteral("Thông báo"),
      {QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ") + phoneDB +
       QStringLiteral(", quý khách có chắc muốn thay đổi số điện thoại không?")},
      {QStringLiteral("Sử dụng SĐT mới"), QStringLiteral("Tiếp tục sử dụng SĐT cũ")},
      [self, routeId](int button) {
        // Button 0 is the first label, the new number. It sends the fields as they are at the
        // moment of the press, this time through the change-phone endpoint; the other button sends
        // nothing.
        if (button == 0 && self) self->callStepOne(routeId, true);
      });
}

bool EKycStepOneNotifier::takeResend(int routeId) {
  // The attempt is counted before anything is sent, so a resend that then fails has still used one
  // up.
  if (ControllerRegistry::instance().otp()->increaseResendOtpCount()) return true;
  Navigator::instance().close(routeId);
  return false;
}

// The resends say nothing on the console: the lower layers have shown their toasts and the
// applicant may resend again.
QCoro::Task<> EKycStepOneNotifier::resendOtp(int routeId) {
  if (!takeResend(routeId)) co_return;
  const QString phone = m_phoneNumber, pid = m_idNumber, partner = m_partnerCode;
  auto request = endpointCall(&StepOneApi::stepOneSubmit, phone, pid, partner);
  auto action = guardedAction(this, ActionGuard<EKycStepOneNotifier>{.failure = Failure::Quiet},
                              std::move(request), [](const StepOneResponseModel& reply) {
                                if (reply.status != "SUCCESS")
                                  ToastHelper::showError(q(reply.message));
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
          // The resend brings a new session handle, which replaces the old one so that the code
          // typed next is confirmed against the latest OTP.
          setSessionToConfirmed(q(reply.data.sessionToConfirmed));
          EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
        } else {
          ToastHelper::showError(q(reply.message));
        }
      });
  co_await std::move(action);
}

QCoro::Task<> EKycStepOneNotifier::onStepOneBackPressed() {
  // Outside iOS the module is left at once, without asking the host.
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
                                // The host must answer with the text "true"; a JSON boolean true
                                // is not a string and keeps the applicant on step one.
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
