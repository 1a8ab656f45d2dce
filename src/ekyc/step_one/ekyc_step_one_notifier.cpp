#include "step_one/ekyc_step_one_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <exception>
#include <stdexcept>

#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "controller_registry.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/host_bridge.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "shell/config_loader.h"
#include "helpers/ekyc_dialog.h"
#include "step_one/qt_text.h"

namespace ekyc {

namespace {
QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }
}  // namespace

EKycStepOneNotifier::EKycStepOneNotifier(QObject* parent) : QObject(parent) {}

QString EKycStepOneNotifier::phoneT24() const {
  return m_stepOneResponseModel ? q(m_stepOneResponseModel->data.phoneT24) : QString();
}

bool EKycStepOneNotifier::isPhoneFormat(const QString& phone) {
  static const QRegularExpression pattern(QStringLiteral("^[0]{1,1}[1-9]{1,1}[0-9]{8,8}$"));
  return phone.size() == 10 && pattern.match(phone).hasMatch();
}

bool EKycStepOneNotifier::isIdFormat(const QString& id) {
  return id.size() == 9 || id.size() == 12;
}

void EKycStepOneNotifier::setPhoneNumber(const QString& value) {
  if (value.size() > 10) return;
  m_phoneNumber = value;
  if (value.size() == 10) {
    m_phoneNumberError.clear();
    emit changed();
  }
}

void EKycStepOneNotifier::setIdNumber(const QString& value) {
  m_idNumberError.clear();
  if (value.size() > 12) return;
  m_idNumber = value;
  if (value.size() == 12) emit changed();
}

void EKycStepOneNotifier::validatePhoneNumber() {
  if (isPhoneFormat(m_phoneNumber)) return;
  m_phoneNumberError = QString::fromUtf8(kPhoneError);
  emit changed();
}

void EKycStepOneNotifier::setPartnerCode(QString partnerCode) {
  m_partnerCode = std::move(partnerCode);
}

void EKycStepOneNotifier::setCameras(QVariantList cameras) { m_cameras = std::move(cameras); }

void EKycStepOneNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit changed();
}

void EKycStepOneNotifier::setStepOneResponseModel(StepOneResponseModel reply) {
  m_stepOneResponseModel = std::move(reply);
  emit changed();
}

void EKycStepOneNotifier::setSessionToConfirmed(QString value) {
  m_sessionToConfirmed = std::move(value);
  emit changed();
}

const QVariantList& EKycStepOneNotifier::cameras() const {
  if (!m_cameras) throw std::logic_error("cameras read before they were set");
  return *m_cameras;
}

const StepOneResponseModel& EKycStepOneNotifier::stepOneResponseModel() const {
  if (!m_stepOneResponseModel)
    throw std::logic_error("stepOneResponseModel read before it was set");
  return *m_stepOneResponseModel;
}

const QString& EKycStepOneNotifier::sessionToConfirmed() const {
  if (!m_sessionToConfirmed) throw std::logic_error("sessionToConfirmed read before it was set");
  return *m_sessionToConfirmed;
}

QCoro::Task<> EKycStepOneNotifier::onSubmit(int routeId) {
  if (!isPhoneFormat(m_phoneNumber)) {
    m_phoneNumberError = QString::fromUtf8(kPhoneError);
    emit changed();
    co_return;
  }
  if (!isIdFormat(m_idNumber)) {
    m_idNumberError = QString::fromUtf8(kIdError);
    emit changed();
    co_return;
  }
  co_await callStepOne(routeId, false);
}

QCoro::Task<> EKycStepOneNotifier::callStepOne(int routeId, bool isChangePhone) {
  QPointer<EKycStepOneNotifier> self(this);
  setIsLoading(true);
  try {
    StepOneApi api;
    const QString phone = m_phoneNumber, pid = m_idNumber, partner = m_partnerCode;
    // No co_await inside ?: - GCC 12 destroys the result twice there.
    StepOneResponseModel reply;
    if (isChangePhone) {
      reply = co_await api.stepOneSubmitChangePhoneNumber(phone, pid, partner);
    } else {
      reply = co_await api.stepOneSubmit(phone, pid, partner);
    }
    if (!self) co_return;
    const QString code = q(reply.code);
    if (reply.status == "SUCCESS") {
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
      if (code == QLatin1String("LEAD-01") || code == QLatin1String("LEAD-09")) {
        const QString session = q(reply.data.sessionToConfirmed);
        setStepOneResponseModel(reply);
        m_sessionToConfirmed = session;
        Navigator::instance().push(QStringLiteral("EKycOtp"),
                                   {{QStringLiteral("type"), QStringLiteral("OTP_STEP_ONE")},
                                    {QStringLiteral("code"), code}});
      } else if (code == QLatin1String("LEAD-02")) {
        _showLead02Dialog(routeId, q(reply.data.phoneDB));
      } else if (!reply.data.jwt.empty()) {
        const QString session = q(reply.data.sessionToConfirmed);
        const QString jwt = q(reply.data.jwt);
        setStepOneResponseModel(reply);
        m_sessionToConfirmed = session;
        AppData::instance().setValue(jwt);
        Navigator::instance().push(QStringLiteral("EKycStepTwo"),
                                   {{QStringLiteral("lastStep"), QString()}});
      }
    } else {
      ToastHelper::showError(q(reply.message));
    }
    setIsLoading(false);
  } catch (const std::exception& e) {
    Console::write(errorText(e));
    if (self) setIsLoading(false);
  }
}

int EKycStepOneNotifier::_showLead02Dialog(int routeId, const QString& phoneDB) {
  QPointer<EKycStepOneNotifier> self(this);
  return showAlertDialog(
      QString::fromUtf8(kLead02Dialog), QStringLiteral("Thông báo"),
      {QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ") + phoneDB +
       QStringLiteral(", quý khách có chắc muốn thay đổi số điện thoại không?")},
      {QStringLiteral("Sử dụng SĐT mới"), QStringLiteral("Tiếp tục sử dụng SĐT cũ")},
      [self, routeId](int button) {
        if (button == 0 && self) self->callStepOne(routeId, true);
      });
}

bool EKycStepOneNotifier::takeResend(int routeId) {
  if (ControllerRegistry::instance().otp()->increaseResendOtpCount()) return true;
  Navigator::instance().close(routeId);
  return false;
}

QCoro::Task<> EKycStepOneNotifier::resendOtp(int routeId) {
  QPointer<EKycStepOneNotifier> self(this);
  if (!takeResend(routeId)) co_return;
  try {
    StepOneApi api;
    const StepOneResponseModel reply =
        co_await api.stepOneSubmit(m_phoneNumber, m_idNumber, m_partnerCode);
    if (!self) co_return;
    if (reply.status != "SUCCESS") ToastHelper::showError(q(reply.message));
  } catch (const std::exception&) {
    // The lower layers have shown their toasts; the applicant may resend again.
  }
}

QCoro::Task<> EKycStepOneNotifier::resendOtpStepFour(int routeId) {
  QPointer<EKycStepOneNotifier> self(this);
  if (!takeResend(routeId)) co_return;
  try {
    StepFourApi api;
    const StepOneResponseModel reply = co_await api.registerOTPFinalStep();
    if (!self) co_return;
    if (reply.status == "SUCCESS") {
      setSessionToConfirmed(q(reply.data.sessionToConfirmed));
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
    } else {
      ToastHelper::showError(q(reply.message));
    }
  } catch (const std::exception&) {
    // As above.
  }
}

QCoro::Task<> EKycStepOneNotifier::onStepOneBackPressed() {
  QPointer<EKycStepOneNotifier> self(this);
  if (!AppConfig::instance().isIos()) {
    emit leaveModuleRequested();
    co_return;
  }
  try {
    // Built before the await: string literals inside an awaited expression trip GCC 12.
    const QString channel = QStringLiteral("close");
    const QJsonValue args = QJsonObject{{QStringLiteral("data"), QStringLiteral("EKyc Closing")}};
    const QJsonValue reply = co_await HostBridge::call(channel, channel, args);
    if (self && reply.isString() && reply.toString() == QLatin1String("true"))
      emit self->leaveModuleRequested();
  } catch (const std::exception&) {
    // The host could not close the module: the applicant stays on step one.
  }
}

void EKycStepOneNotifier::onStepOneScreenCreated(const QVariantList& cameras) {
  ConfigLoader::instance().start();
  setCameras(cameras);
}

}  // namespace ekyc
