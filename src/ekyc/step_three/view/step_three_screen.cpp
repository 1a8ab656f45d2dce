#include "step_three/view/step_three_screen.h"

#include <QUrl>

#include "shell/run_context.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace ekyc {

QString StepThreeScreen::generalConditionsUrl() {
  return QStringLiteral(EKYC_GENERAL_CONDITIONS_URL);
}

void StepThreeScreen::openUrl() {
  const QUrl url(generalConditionsUrl());
  UrlLauncher& launcher = UrlLauncher::instance();
  if (url.isValid() && launcher.canLaunch(url) && launcher.launch(url)) return;
  ToastHelper::show(tr("Lỗi không tìm thấy trang web"));
}

void StepThreeScreen::startCapture() {
  Navigator::instance().push(QString::fromLatin1(kFrontCameraRoute));
}

void StepThreeScreen::retakeFront(int routeId) {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY"));
  RunContext::current().stepThree()->clearCapturedFrontImage();
  Navigator::instance().close(routeId);
}

void StepThreeScreen::continueFront() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F"));
  Navigator::instance().push(QString::fromLatin1(kBackCameraRoute));
}

void StepThreeScreen::retakeBack(int routeId) {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY"));
  RunContext::current().stepThree()->clearCapturedBackImage();
  Navigator::instance().close(routeId);
}

void StepThreeScreen::continueBack() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B"));
  Navigator::instance().push(QString::fromLatin1(kInstructionRoute));
}

void StepThreeScreen::startLiveness() {
  Navigator::instance().push(QString::fromLatin1(kLivenessRoute));
}

// Only "old_back" hides the row; an empty or unknown type shows it.
bool StepThreeScreen::showsExpiry(const QString& cardType) {
  return cardType != QLatin1String("old_back");
}

}  // namespace ekyc
