#include "ekyc_otp/ekyc_otp_notifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <exception>

#include "apis/api_settings.h"
#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "controller_registry.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "helpers/ekyc_dialog.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_one/qt_text.h"

namespace ekyc {

namespace {

RouteTarget stepTwo(const QString& lastStep) {
  return {QStringLiteral("EKycStepTwo"), {{QStringLiteral("lastStep"), lastStep}}};
}
RouteTarget page(const char* name) { return {QString::fromLatin1(name), {}}; }
}  // namespace

QVariantMap successArgs(const FinishResponseModel& reply) {
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.toJsonText()));
  return {{QStringLiteral("data"), doc.object().toVariantMap()},
          {QStringLiteral("dataJson"), q(reply.toJsonString())}};
}

void replaceRoute(int routeId, const RouteTarget& target) {
  Navigator& navigator = Navigator::instance();
  const auto top = navigator.current();
  if (top && top->id == routeId) {
    navigator.replace(target.name, target.args);
  } else {
    navigator.close(routeId);
    navigator.push(target.name, target.args);
  }
}

EKycOTPNotifier::EKycOTPNotifier(QObject* parent) : QObject(parent) {}

void EKycOTPNotifier::setOtp(const QString& digit) {
  if (m_otp.size() < kOtpLength) m_otp += digit;
  if (m_otp.size() == kOtpLength) m_isOtpComplete = true;
  if (m_otp.size() == 1) m_firstDigit = digit;
  emit changed();
}

void EKycOTPNotifier::subStractOtp() {
  m_isOtpComplete = false;
  if (!m_otp.isEmpty()) m_otp.chop(1);
  emit changed();
}

void EKycOTPNotifier::clearOtp() {
  m_otp.clear();
  m_firstDigit.clear();
  emit changed();
}

void EKycOTPNotifier::clearData() {
  m_wrongOtpCount = 0;
  m_resendOtpCount = 0;
  m_isLoading = false;
  clearOtp();
}

void EKycOTPNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit changed();
}

bool EKycOTPNotifier::increaseResendOtpCount() {
  ++m_resendOtpCount;
  const bool allowed = m_resendOtpCount <= kMaxResends;
  if (!allowed) ToastHelper::showError(QString::fromUtf8(kLimitError));
  emit changed();
  return allowed;
}

void EKycOTPNotifier::increaseWrongOtpCount(int routeId) {
  ++m_wrongOtpCount;
  if (m_wrongOtpCount > kMaxWrongOtps) {
    m_wrongOtpCount = 0;
    ToastHelper::showError(QString::fromUtf8(kLimitError));
    Navigator::instance().close(routeId);
  }
  emit changed();
}

QCoro::Task<> EKycOTPNotifier::stepOneConfirmOTP(int routeId) {
  if (m_otp.size() != kOtpLength) {
    ToastHelper::showError(QString::fromUtf8(kOtpLengthError));
    co_return;
  }
  QPointer<EKycOTPNotifier> self(this);
  setIsLoading(true);
  try {
    const EKycStepOneNotifier& stepOne = *ControllerRegistry::instance().stepOne();
    StepOneApi api;
    const auto reply =
        co_await api.stepOneConfirmOtp(stepOne.phoneNumber(), stepOne.idNumber(),
                                       stepOne.sessionToConfirmed(), m_otp, stepOne.partnerCode());
    if (!self) co_return;
    clearOtp();
    if (reply.status == "SUCCESS") {
      if (reply.code == "LEAD-04") {
        _showMyDialog(routeId);
      } else if (reply.code == "LEAD-05") {
        _showMyDialogWithMessage(routeId, q(reply.message));
      } else {
        EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP"));
        try {
          if (!reply.data.jwt.empty()) {
            AppData::instance().setValue(q(reply.data.jwt));
            navigateLastStep(routeId, q(reply.data.lastStep), q(reply.data.type));
          } else {
            ToastHelper::showError(QString::fromUtf8(kNoTokenError));
          }
        } catch (const std::exception& e) {
          Console::write(QString::fromUtf8(e.what()));
          ToastHelper::showError(QString::fromUtf8(kNoTokenError));
          setIsLoading(false);
        }
      }
    } else {
      increaseWrongOtpCount(routeId);
    }
    setIsLoading(false);
  } catch (const std::exception& e) {
    Console::write(QString::fromUtf8(e.what()));
    if (self) setIsLoading(false);
  }
}

QCoro::Task<> EKycOTPNotifier::stepFourConfirmOTP(int routeId) {
  if (m_otp.size() != kOtpLength) {
    ToastHelper::showError(QString::fromUtf8(kOtpLengthError));
    emit changed();
    co_return;
  }
  QPointer<EKycOTPNotifier> self(this);
  setIsLoading(true);
  try {
    StepFourApi api;
    const auto reply = co_await api.stepFourConfirmOtp(
        ControllerRegistry::instance().stepOne()->sessionToConfirmed(), m_otp);
    if (!self) co_return;
    if (reply.status == "SUCCESS") {
      EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"));
      Navigator::instance().push(QStringLiteral("EKycSuccess"), successArgs(reply));
    } else {
      increaseWrongOtpCount(routeId);
    }
    setIsLoading(false);
  } catch (const std::exception& e) {
    Console::write(QString::fromUtf8(e.what()));
    if (self) setIsLoading(false);
  }
}

std::optional<RouteTarget> EKycOTPNotifier::resumeTarget(const QString& lastStep,
                                                         const QString& type) {
  if (type.trimmed().toUpper() == QLatin1String("SPECIAL")) return stepTwo(lastStep);
  if (lastStep.isEmpty() || lastStep.startsWith(QLatin1Char('1'))) return stepTwo(QString());
  if (lastStep.startsWith(QLatin1Char('2'))) return page("EKycStepThree");
  if (lastStep == QLatin1String("3-0") || lastStep == QLatin1String("3-1") ||
      lastStep == QLatin1String("3-2")) {
    return page("EKycStepThree");
  }
  if (lastStep == QLatin1String("3-3")) return page("EKycStepFourPointOne");
  if (lastStep == QLatin1String("4-1") || lastStep == QLatin1String("4-2"))
    return page("EKycStepFourPointTwo");
  return std::nullopt;
}

void EKycOTPNotifier::navigateLastStep(int routeId, const QString& lastStep, const QString& type) {
  if (const auto target = resumeTarget(lastStep, type)) replaceRoute(routeId, *target);
}

int EKycOTPNotifier::_showMyDialog(int) {
  return showAlertDialog(
      QString::fromUtf8(kLead04Dialog), QStringLiteral("Thông báo"),
      {QStringLiteral("Quý khách đã sở hữu tài khoản Halvora Lumo, vui lòng đăng nhập Halvora Lumo "
                      "để thực hiện mở tài khoản mới."),
       QStringLiteral("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline 1800600900 "
                      "hoặc ra chi nhánh gần nhất để được hỗ trợ.")},
      {QStringLiteral("Đồng ý")});
}

int EKycOTPNotifier::_showMyDialogWithMessage(int, const QString& message) {
  QPointer<EKycOTPNotifier> self(this);
  return showAlertDialog(QString::fromUtf8(kLead05Dialog), QStringLiteral("Thông báo"), {message},
                         {QStringLiteral("Đồng ý")}, [self](int button) {
                           if (button == 0 && self) self->openUrl();
                         });
}

void EKycOTPNotifier::openUrl() {
  const QUrl url(ApiSettings::registrationUrl());
  UrlLauncher& launcher = UrlLauncher::instance();
  if (launcher.canLaunch(url)) {
    launcher.launch(url);
  } else {
    ToastHelper::show(QString::fromUtf8(kNoAppError));
  }
}

}  // namespace ekyc
