// The module started once per test program in an offscreen window, pointed at a sandbox of its
// own; each case starts from an empty stack with the step-one screen pushed.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "helpers/clock.h"
#include "scene_driver.h"

inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace ekyc::testing {

using Json = nlohmann::ordered_json;

// Ends the module and the sandbox while the application object still exists.
void shutdownScreens();

class Screens : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // Empties the route stack and waits until its items are gone.
  void clearStack();
  // A QML warning holding `part` is what this case provokes: it does not fail the case.
  void expectQmlWarning(const QString& part) { m_expectedWarnings << part; }

  gallery::SceneDriver& d();
  // The module's clock in these tests: timers (toasts, countdowns) run only when it advances.
  static ManualClock& clock();
  // The names of the events the module sent to the host since the case began.
  static QStringList events();
  // The visible item `name`; fails the test when there is none.
  QQuickItem* item(const QString& name);
  QString text(const QString& name) { return prop(name, "text").toString(); }
  QVariant prop(const QString& name, const char* property);
  QColor colour(const QString& name, const char* property = "color") {
    return prop(name, property).value<QColor>();
  }
  QQuickItem* inputOf(const QString& field);
  void fill(const QString& field, const QString& text);
  QString focusedName() const;

  // Step one filled and submitted; waits for the route the controller pushes.
  void submitStepOne(const QString& phone, const QString& id, const QString& expectRoute);
  // Step one, then the OTP with "123456": ends on step two.
  void reachStepTwo(const QString& phone = QStringLiteral("0900000001"));
  void searchTail(const QString& digits);
  // Taps the first OTP box and types `digits` (the focus moves on by itself).
  void typeOtp(const QString& digits);

  void script(const std::string& method, const std::string& path, int status,
              const std::string& body);
  // The next request to the path gets no answer until release(): the screen's in-flight state
  // can be looked at without racing the reply.
  void hold(const std::string& method, const std::string& path);
  void release(const std::string& method, const std::string& path);
  std::vector<Json> requestsTo(const std::string& path) const;
  QStringList toasts() const { return m_toasts; }
  // What else the host received since the case began: "name text" of each event, and the
  // "success" texts.
  static QStringList eventTexts();
  static QStringList successTexts();

 private:
  QStringList m_toasts;
  QStringList m_expectedWarnings;
  QMetaObject::Connection m_pushed;
};

}  // namespace ekyc::testing
