#include "apis/api_helper.h"

#include "apis/api_settings.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/log_categories.h"
#include "helpers/toast_helper.h"

#include <qcoro/qcoronetworkreply.h>
#include <QCoreApplication>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>

#include "shell/run_context.h"
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <memory>
#include <nlohmann/json.hpp>

#ifdef EKYC_HAVE_WIRE
#include "apis/models/base_response_model.h"
#endif

namespace ekyc {
namespace {

using ordered_json = nlohmann::ordered_json;

// The run's manager: connections are reused within a run and closed with it.
QNetworkAccessManager& network() { return RunContext::current().network(); }

struct ReplyDeleter {
  // The awaiting coroutine can be resumed from within the reply's own signal, where a direct
  // delete would destroy the object still emitting it.
  void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

int g_requestsInFlight = 0;

// Counts a request from its sending until its reply is read or the waiting task is dropped.
struct InFlight {
  InFlight() { ++g_requestsInFlight; }
  ~InFlight() { --g_requestsInFlight; }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

// The five text members of every reply. Absent or null reads as "", any other type fails.
struct Envelope {
  QString status, code, message, path, requestId;
};

#ifdef EKYC_HAVE_WIRE
// The wire models' own reading rules, so that every reply is read one way.
Envelope readEnvelope(const QByteArray& body) {
  const BaseResponseModel model =
      BaseResponseModel::fromJsonText(std::string_view(body.constData(), size_t(body.size())));
  return Envelope{QString::fromStdString(model.status), QString::fromStdString(model.code),
                  QString::fromStdString(model.message), QString::fromStdString(model.path),
                  QString::fromStdString(model.requestId)};
}
#else
// Throws ApiError for a body that is not a JSON object, such as an HTML error page.
Envelope readEnvelope(const QByteArray& body) {
  ordered_json json;
  try {
    json = ordered_json::parse(body.begin(), body.end());
  } catch (const ordered_json::exception& e) {
    throw ApiError(std::string("the reply is not JSON: ") + e.what());
  }
  if (!json.is_object()) throw ApiError("the reply is not a JSON object");
  const auto text = [&json](const char* key) -> QString {
    auto it = json.find(key);
    if (it == json.end() || it->is_null()) return {};
    // A wrong type in one member fails the whole reply: a numeric "code" of 0 throws "code:
    // expected string".
    if (!it->is_string()) throw ApiError(std::string(key) + ": expected string");
    return QString::fromStdString(it->get<std::string>());
  };
  Envelope envelope;
  envelope.status = text("status");
  envelope.code = text("code");
  envelope.message = text("message");
  envelope.path = text("path");
  envelope.requestId = text("requestId");
  return envelope;
}
#endif

// Returns the URL for the log with the values of token and jwt parameters masked, whatever the
// case of their names. The masked item moves to the end: "?Token=x&b=1" becomes
// "?b=1&Token=******". A URL without such parameters comes back unchanged.
QString logUrl(const QString& url) {
  QUrl parsed(url);
  QUrlQuery query(parsed);
  bool changed = false;
  for (const auto& [name, value] : query.queryItems()) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("token") || lower == QLatin1String("jwt")) {
      // The loop runs over a copy of the items, so the query can be changed meanwhile. A name that
      // occurs twice ends up as one masked item.
      query.removeAllQueryItems(name);
      query.addQueryItem(name, QStringLiteral("******"));
      changed = true;
    }
  }
  if (!changed) return url;
  parsed.setQuery(query);
  return parsed.toString();
}

void log(const QString& text) { Console::write(logApi(), Console::Level::Info, text); }

// A body goes to the log (masked) only where bodies are logged: never in a release build.
void logBody(const QString& prefix, const QString& body) {
  if (Console::bodiesLogged())
    Console::write(logApi(), Console::Level::Debug, prefix + Console::privateJson(body));
}

QNetworkRequest makeRequest(const QString& url, const HeaderList& headers, bool multipart) {
  QNetworkRequest request{QUrl(url)};
  ApiSettings::prepare(request,
                       multipart ? ApiSettings::Transfer::Upload : ApiSettings::Transfer::Request);
  for (const auto& [name, value] : headers) {
    // The multipart body supplies its own Content-Type with the boundary.
    if (multipart && name == QLatin1String("Content-Type")) continue;
    request.setRawHeader(name.toUtf8(), value.toUtf8());
  }
  return request;
}

// "POST https://host/user-api/...: Connection refused", the address as the log writes it.
QString transportError(const char* method, const QString& url, const QNetworkReply& reply) {
  QString error = reply.errorString();
  error.replace(url, logUrl(url));
  return QStringLiteral("%1 %2: %3").arg(QLatin1String(method), logUrl(url), error);
}

QCoro::Task<HttpResponse> finish(ReplyPtr reply, const char* method, QString url,
                                 bool noAnswerToast = true) {
  const InFlight counted;
  co_await reply.get();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    // No HTTP answer at all (refused, dropped, timed out, TLS failure): the applicant must
    // see that it failed, unless the caller says it itself.
    const QString error = transportError(method, url, *reply);
    Console::write(logApi(), Console::Level::Warning, QStringLiteral("API_ERROR: ") + error);
    if (noAnswerToast) ToastHelper::showError(ApiHelper::genericError());
    throw NoAnswerError(error.toStdString());
  }
  HttpResponse response;
  response.statusCode = status.toInt();
  response.body = reply->readAll();
  co_return response;
}

// Read anew for each request, so a changed token or configuration applies from the next call.
// Unset values are sent as empty headers, except that deviceType falls back to MOBILE.
HeaderList headerSet(const char* contentType) {
  const AppConfig& config = AppConfig::instance();
  HeaderList headers{
      {QStringLiteral("Content-Type"), QString::fromLatin1(contentType)},
      {QStringLiteral("clientId"), ApiHelper::clientId()},
      {QStringLiteral("partnerCode"), config.partnerCode().value_or(QString())},
      {QStringLiteral("campaignCode"), config.campaignId().value_or(QString())},
      {QStringLiteral("deviceType"), config.deviceType().value_or(QStringLiteral("MOBILE"))},
      {QStringLiteral("lang"), QStringLiteral("vi")},
      {QStringLiteral("channel"), QStringLiteral("SDK")},
  };
  const QString token = ApiHelper().getJWT();
  // Without a token the Authorization header is left out altogether.
  if (!token.isEmpty())
    headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token});
  return headers;
}

}  // namespace

QString ApiHelper::genericError() {
  return QCoreApplication::translate("ekyc::ApiHelper", kGenericError);
}

QString ApiHelper::getUrl() const {
  return ApiSettings::baseUrl(
      ApiSettings::envFromText(AppConfig::instance().env().value_or(QString())));
}

HeaderList ApiHelper::getHeader() const { return headerSet("application/json"); }

// makeRequest() drops this Content-Type again for uploads, because it lacks the boundary.
HeaderList ApiHelper::getHeaderFileUPload() const { return headerSet("multipart/form-data"); }

QString ApiHelper::getJWT() const { return AppData::instance().getValue().value_or(QString()); }

// Whatever is not iOS is reported as Android.
QString ApiHelper::clientId() {
  return AppConfig::instance().isIos() ? QStringLiteral("MOBILE_ZQT/ios")
                                       : QStringLiteral("MOBILE_ZQT/android");
}

int ApiHelper::requestsInFlight() { return g_requestsInFlight; }

QCoro::Task<HttpResponse> ApiHelper::get(QString path) { return getImpl(std::move(path), true); }

// Leaves only the response body out of the log; the masked request URL is still written.
QCoro::Task<HttpResponse> ApiHelper::getNoLog(QString path) {
  return getImpl(std::move(path), false);
}

QCoro::Task<HttpResponse> ApiHelper::getImpl(QString path, bool logResponse) {
  const QString url = getUrl() + path;
  const HeaderList headers = getHeader();
  log(QStringLiteral("API_REQUEST: ") + logUrl(url));
  ReplyPtr reply(network().get(makeRequest(url, headers, false)));
  HttpResponse response = co_await finish(std::move(reply), "GET", url);
  const QString bodyText = QString::fromUtf8(response.body);
  if (logResponse) logBody(QStringLiteral("API_RESPONSE: "), bodyText);
  const Envelope envelope = readEnvelope(response.body);
  if (envelope.status == QLatin1String("FAIL")) ToastHelper::showError(envelope.message);
  co_return response;
}

QCoro::Task<HttpResponse> ApiHelper::post(QString path, std::optional<QString> body) {
  const QString url = getUrl() + path;
  const HeaderList headers = getHeader();
  log(QStringLiteral("API_REQUEST: ") + logUrl(url));
  if (body) logBody(QStringLiteral("API_REQUEST: "), *body);
  const QNetworkRequest request = makeRequest(url, headers, false);
  // Without a body the request still says "Content-Length: 0", as HTTP/1.1 servers expect.
  ReplyPtr reply(network().post(request, body ? body->toUtf8() : QByteArray()));
  HttpResponse response = co_await finish(std::move(reply), "POST", url, m_noAnswerToast);
  const Envelope envelope = readEnvelope(response.body);
  logBody(QStringLiteral("API_RESPONSE: "), QString::fromUtf8(response.body));
  log(QStringLiteral("API_RESPONSE: ") + envelope.message);
  if (response.statusCode == 200) {
    if (envelope.status == QLatin1String("FAIL")) ToastHelper::showError(envelope.message);
  } else {
    ToastHelper::showError(genericError());
  }
  co_return response;
}

// The name comes without extension: "front" is sent as "front.jpeg".
QCoro::Task<HttpResponse> ApiHelper::upload(QString path, QString file, QString name) {
  return uploadImpl(std::move(path), std::move(file), name + QStringLiteral(".jpeg"),
                    QStringLiteral("file/jpeg"));
}

QCoro::Task<HttpResponse> ApiHelper::uploadVideo(QString file) {
  return uploadImpl(QString::fromLatin1(kLivenessPath), std::move(file),
                    QStringLiteral("liveness.mp4"), QStringLiteral("file/mp4"));
}

QCoro::Task<HttpResponse> ApiHelper::uploadImpl(QString path, QString file, QString fileName,
                                                QString contentType) {
  const QString url = getUrl() + path;
  const HeaderList headers = getHeaderFileUPload();

  QFile input(file);
  if (!input.open(QIODevice::ReadOnly))
    throw ApiError(QStringLiteral("FileSystemException: Cannot open file, path = '%1' (%2)")
                       .arg(file, input.errorString())
                       .toStdString());
  const QByteArray content = input.readAll();
  input.close();

  auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  QHttpPart part;
  QString quotedName = fileName;
  quotedName.replace(QLatin1Char('"'), QLatin1String("%22"));
  part.setHeader(QNetworkRequest::ContentDispositionHeader,
                 QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(quotedName));
  part.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
  part.setBody(content);
  multipart->append(part);

  ReplyPtr reply(network().post(makeRequest(url, headers, true), multipart));
  multipart->setParent(reply.get());
  HttpResponse response = co_await finish(std::move(reply), "POST", url);
  logBody(QStringLiteral("API_RESPONSE: "), QString::fromUtf8(response.body));
  if (response.statusCode != 200) ToastHelper::showError(genericError());
  co_return response;
}

}  // namespace ekyc
