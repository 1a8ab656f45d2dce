#include "shell/config_loader.h"

#include "session.h"
#include "shell/run_context.h"
#include "helpers/app_config.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace ekyc {
namespace {

using ordered_json = nlohmann::ordered_json;

QString replyText(const QJsonValue& reply) {
  if (reply.isString()) return reply.toString();
  if (reply.isNull() || reply.isUndefined()) return QStringLiteral("null");
  if (reply.isBool()) return reply.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  if (reply.isDouble()) return QString::number(reply.toDouble());
  const QJsonDocument doc =
      reply.isObject() ? QJsonDocument(reply.toObject()) : QJsonDocument(reply.toArray());
  return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// A JSON type in a host developer's words.
std::string kindOf(const ordered_json& value) {
  if (value.is_number()) return "a number";
  if (value.is_boolean()) return "true/false";
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  return value.type_name();
}

// A missing key and a null both give nullopt, while an empty string counts as a value. With "env":
// 5 the throw reads "config: env must be text or null, not a number".
std::optional<QString> optionalText(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string())
    throw std::runtime_error(std::string("config: ") + key + " must be text or null, not " +
                             kindOf(*it));
  return QString::fromStdString(it->get<std::string>());
}

// A real stays, an integer becomes real, null stays null, any other type gives 1.0.
std::optional<double> logoRatio(const ordered_json& json) {
  auto it = json.find("logo_ratio");
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  return 1.0;
}

// true/false, or absent or null (false).
bool optionalFlag(const ordered_json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return false;
  if (!it->is_boolean())
    throw std::runtime_error(std::string("config: ") + key + " must be true/false or null, not " +
                             kindOf(*it));
  return it->get<bool>();
}

// The optional text scale: a number; another type is ignored (texts then follow the
// application font) with a line naming it, since the brand's other settings still hold.
std::optional<double> textScaleOf(const ordered_json& json) {
  auto it = json.find("textScale");
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (it->is_number()) return it->get<double>();
  Console::write(Console::Level::Warning,
                 QString::fromStdString("config: textScale must be a number, not " +
                                        kindOf(*it) + "; the application font's size is used"));
  return std::nullopt;
}

// The optional "language": a value of another type is an unknown language (named, then the
// default), never a refused configuration.
std::optional<QString> language(const ordered_json& json) {
  auto it = json.find("language");
  if (it == json.end() || it->is_null()) return std::nullopt;
  return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

}  // namespace

ConfigLoader& ConfigLoader::instance() { return RunContext::current().configLoader(); }

bool ConfigLoader::apply(const QJsonValue& reply) {
  try {
    if (!reply.isString())
      throw std::runtime_error(
          "config: the set_config result must be a JSON text holding an object, e.g. "
          "\"{\\\"env\\\":\\\"dev\\\"}\", not " +
          replyText(reply).toStdString());
    const std::string text = reply.toString().toStdString();
    ordered_json json;
    try {
      json = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& e) {
      throw std::runtime_error("config: the set_config text is not JSON (" + std::string(e.what()) +
                               ")");
    }
    if (!json.is_object())
      throw std::runtime_error("config: the set_config text must hold a JSON object, not " +
                               kindOf(json));
    auto partnerCode = optionalText(json, "partner_code");
    auto color = optionalText(json, "color");
    auto deviceType = optionalText(json, "device_type");
    auto logo = optionalText(json, "logo");
    auto referralCode = optionalText(json, "referral_code");
    auto campaignId = optionalText(json, "campaign_id");
    auto ratio = logoRatio(json);
    auto env = optionalText(json, "env");
    const bool highContrast = optionalFlag(json, "highContrast");
    auto textScale = textScaleOf(json);
    // Every read and type check is done: now the two stores.
    RunContext::current().session().setPartnerCode(partnerCode.value_or(QString()));
    AppConfig::instance().setConfig(logo, color, deviceType, partnerCode, referralCode, campaignId,
                                    ratio, env);
    AppConfig::instance().setHighContrast(highContrast);
    AppConfig::instance().setTextScale(textScale);
    AppConfig::instance().setLanguage(language(json));
    return true;
  } catch (const std::exception& e) {
    Console::write(Console::Level::Error, QString::fromUtf8(e.what()));
    return false;
  }
}

QCoro::Task<bool> ConfigLoader::getConfig() {
  Console::write(QStringLiteral("EKYC SET-CONFIG start version " EKYC_VERSION));
  QPointer<ConfigLoader> self(this);
  const QString channel = QStringLiteral("config");
  const QString method = QStringLiteral("set_config");
  // A reply that arrives after its run stopped belongs to that run: the loader is gone with it.
  QJsonValue reply;
  try {
    reply = co_await HostBridge::call(channel, method);
    if (!self) co_return false;
  } catch (const std::exception& e) {
    if (!self) co_return false;
    // The host has no configuration for us: keep the defaults, no rebuild.
    Console::write(Console::Level::Warning, QString::fromUtf8(e.what()));
    emit loadEnded();
    co_return false;
  }
  Console::write(QStringLiteral("SET-CONFIG result ") + replyText(reply));
  apply(reply);
  emit loadEnded();
  co_return true;
}

// Dropping the returned task does not cancel it; a QCoro coroutine runs on to its end detached.
void ConfigLoader::start() { getConfig(); }

}  // namespace ekyc
