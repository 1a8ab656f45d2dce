#include "step_four/confirm/confirm_screen.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>

#include "shell/run_context.h"
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

#include "apis/api_helper.h"
#include "apis/api_settings.h"
#include "shell/run_context.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {

// The service writes the contract for a page wider than the box: long values (an e-mail, an
// address) do not break and push the page sideways. These rules come after the page's own, so
// the page is laid out to the web view's width and every value wraps inside its cell.
constexpr const char* kFitToWidth =
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style>"
    "html,body{max-width:100%;overflow-x:hidden}"
    "body{overflow-wrap:anywhere;word-break:break-word}"
    "body *{max-width:100%!important;box-sizing:border-box}"
    "table{width:100%!important;table-layout:fixed}"
    "td,th{overflow-wrap:anywhere;word-break:break-word}"
    "img,svg,video{height:auto}"
    "pre{white-space:pre-wrap}"
    "</style>";

// At the end of the head, else before the body (a page without a head), else in front.
QString fitToWidth(const QString& html) {
  for (const char* tag : {"</head", "<body"}) {
    const int at = html.indexOf(QLatin1String(tag), 0, Qt::CaseInsensitive);
    if (at >= 0) return QString(html).insert(at, QLatin1String(kFitToWidth));
  }
  return QLatin1String(kFitToWidth) + html;
}

}  // namespace

void StepFourConfirmScreen::confirm(int routeId) {
  EKycStepFourNotifier* stepFour = RunContext::current().stepFour();
  if (stepFour->isLoadingRegisterOtp()) return;  // one final OTP request at a time
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_SUCCESS"));
  stepFour->registerOTPFinalStep(routeId);
}

void StepFourConfirmScreen::cancel(int routeId) {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_TNC_BACK"));
  Navigator::instance().close(routeId);
}

void StepFourConfirmScreen::openLink(const QString& key) {
  if (key == QLatin1String(kContract)) {
    Navigator::instance().push(QString::fromLatin1(kContractRoute));
    return;
  }
  const QUrl url = documentUrl(key);
  if (url.isEmpty()) return;
  openUrl(url);
}

QUrl StepFourConfirmScreen::documentUrl(const QString& key) {
  if (key == QLatin1String(kAccountTerms)) return QUrl(QStringLiteral(EKYC_TERMS_ACCOUNT_URL));
  if (key == QLatin1String(kDebitCardTerms)) return QUrl(QStringLiteral(EKYC_TERMS_DEBIT_CARD_URL));
  if (key == QLatin1String(kEbankingTerms)) return QUrl(QStringLiteral(EKYC_TERMS_EBANKING_URL));
  return {};
}

void StepFourConfirmScreen::openUrl(const QUrl& url) {
  UrlLauncher& launcher = UrlLauncher::instance();
  if (launcher.canLaunch(url))
    launcher.launch(url);
  else
    ToastHelper::show(tr(kNoAppError));
}

QUrl ContractScreen::contractUrl(const QString& baseUrl, const QString& token) {
  // The token goes in as a query value, encoded, so that no character of it changes the URL.
  QUrl url(baseUrl + QStringLiteral("contract"));
  url.setQuery(QStringLiteral("token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
  return url;
}

void ContractScreen::loadBaseUrl() { load(); }

QCoro::Task<> ContractScreen::load() {
  QPointer<ContractScreen> self(this);
  const ApiHelper api;
  m_url = contractUrl(api.getUrl(), api.getJWT());
  m_pageBaseUrl = QUrl(api.getUrl());
  QNetworkRequest request(m_url);
  ApiSettings::prepare(request, ApiSettings::Transfer::Request);
  std::unique_ptr<QNetworkReply> reply(RunContext::current().network().get(request));
  m_isLoading = true;
  emit changed();
  co_await reply.get();
  if (!self) co_return;
  m_isLoading = false;
  // A refusal comes as a page of its own (its text says why): shown like the contract.
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
    // No answer at all; the reason may quote the address, so it is not written out.
    ToastHelper::showError(ApiHelper::genericError());
    emit changed();
    co_return;
  }
  m_html = fitToWidth(QString::fromUtf8(reply->readAll()));
  m_isLoaded = true;
  emit changed();
}

void ContractScreen::close(int routeId) { Navigator::instance().close(routeId); }

void ContractScreen::pageShown() {
  if (m_shownLogged) return;
  m_shownLogged = true;
  Console::write(QStringLiteral("EKYC contract page shown"));
}

void ContractScreen::openInBrowser() {
  if (m_isLoaded) StepFourConfirmScreen::openUrl(m_url);
}

}  // namespace ekyc
