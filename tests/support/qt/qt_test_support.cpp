/*
 * Sets up and restores the process-wide state that Qt-side cases depend on. Some helpers change
 * singletons or global settings and leave them so, which is why resetRunState() has to run between
 * cases; the classes undo their own effect in their destructors. Scripted replies go to the
 * sandbox through its control request, so the sandbox must already be running.
 */
#include "qt_test_support.h"

#include "ekyc/ekyc.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"

namespace ekyc::testing {

void pointModuleAt(const SandboxProcess& sandbox, std::initializer_list<ServiceEnv> envs) {
  const QString base = QString::fromStdString(sandbox.baseUrl());
  for (ServiceEnv env : envs) ApiSettings::setBaseUrlOverride(env, base);
  ApiSettings::setExtraCaFile(QString::fromStdString(sandbox.caFile()));
}

void configureDevEnv() {
  AppConfig::instance().setConfig(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, std::nullopt, QStringLiteral("dev"));
}

void resetRunState() {
  AppConfig::instance().resetForTests();
  AppData::instance().clearForTests();
  Navigator::instance().clearForTests();
  ToastHelper::resetForTests();
}

void scriptReply(SandboxProcess& sandbox, const std::string& method, const std::string& path,
                 int status, const std::string& body, const std::string& contentType, int times,
                 bool drop) {
  // The keys go out in the order written here. Headers are added only for a given content type,
  // since an empty one must not replace the sandbox's default.
  nlohmann::ordered_json rule{{"method", method}, {"path", path}, {"status", status}};
  if (!contentType.empty()) rule["headers"] = {{"Content-Type", contentType}};
  rule["body"] = body;
  rule["drop"] = drop;
  rule["times"] = times;
  sandbox.control("POST", "/__sandbox/script", rule.dump());
}

RefusedPort::RefusedPort() {
  m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, so the kernel picks a free one, and getsockname() writes that choice
  // back into `address`.
  if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot reserve a loopback port");
  m_port = ntohs(address.sin_port);
}

RefusedPort::~RefusedPort() {
  if (m_fd >= 0) ::close(m_fd);
}

QString RefusedPort::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1/").arg(m_port); }

// Through the host's entry, so the time-out tests cover what a host sets (0: the default).
ShortTimeouts::ShortTimeouts(int milliseconds, Of of) {
  // The kind not chosen is passed as 0: Of::Uploads with 200 sends (0, 200), Of::JsonRequests
  // sends (200, 0).
  ekyc_set_request_timeouts(of != Of::Uploads ? milliseconds : 0,
                            of != Of::JsonRequests ? milliseconds : 0);
}

ShortTimeouts::~ShortTimeouts() { ekyc_set_request_timeouts(0, 0); }

PushRecorder::PushRecorder() {
  m_connection = QObject::connect(&Navigator::instance(), &Navigator::pushed,
                                  [this](int id, const QString& name) {
                                    // The signal carries only id and name, so the arguments are
                                    // looked up by id among the navigator's current routes.
                                    for (const Route& route : Navigator::instance().routes()) {
                                      if (route.id == id)
                                        m_pushed.push_back({id, name, route.args});
                                    }
                                  });
}

// The connected lambda holds `this`, so the connection must not outlive the recorder.
PushRecorder::~PushRecorder() { QObject::disconnect(m_connection); }

std::vector<PushedRoute> PushRecorder::pushedNamed(const QString& name) const {
  std::vector<PushedRoute> out;
  for (const auto& r : m_pushed) {
    if (r.name == name) out.push_back(r);
  }
  return out;
}

}  // namespace ekyc::testing
