// Behaviour of the OTP screen that does not need a window: the expiry countdown with a clock
// that tests can drive, the focus moves of the digit row and the screen's buttons.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

#include "helpers/clock.h"

namespace ekyc {

// One countdown per OTP screen: 180 at creation, one step per tick (a second on the module's
// clock); the tick after 0 allows the resend and stops the clock.
class OtpCountdown : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int countdown READ countdown NOTIFY changed)
  Q_PROPERTY(bool canResend READ canResend NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)

 public:
  static constexpr int kStart = 180;
  static constexpr int kTickMs = 1000;

  explicit OtpCountdown(QObject* parent = nullptr);
  ~OtpCountdown() override;

  int countdown() const { return m_countdown; }
  bool canResend() const { return m_canResend; }
  bool running() const { return m_running; }

  Q_INVOKABLE void tick();
  // Starts again from 180 when the resend is allowed; false (nothing changes) otherwise.
  Q_INVOKABLE bool restart();
  Q_INVOKABLE void stop();

  // Tests: the countdowns of the screens alive now.
  static QList<OtpCountdown*> live();

 signals:
  void changed();

 private:
  void startClock();

  ClockTimer m_timer;
  int m_countdown = kStart;
  bool m_canResend = false;
  bool m_running = false;
};

// The OTP page's actions: `OtpScreen { id: screen }` in EKycOtp.qml.
class OtpScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr const char* kStepOne = "OTP_STEP_ONE";
  static constexpr const char* kStepFour = "OTP_STEP_FOUR";

  explicit OtpScreen(QObject* parent = nullptr) : QObject(parent) {}

  // The digit row: box `box` (1 to 6) now holds `content`. Feeds the controller and returns the
  // box that should have the focus next.
  Q_INVOKABLE int boxChanged(int box, const QString& content);
  static int nextFocus(int box, const QString& content);

  // "Gửi lại mã OTP": nothing before the countdown ended; otherwise a new countdown and the
  // resend of the OTP kind `type`.
  Q_INVOKABLE void resend(ekyc::OtpCountdown* countdown, const QString& type, int routeId);
  // "Quay lại".
  Q_INVOKABLE void back(int routeId);
  // "Tiếp tục": ignored while a confirmation runs or with fewer than six digits.
  Q_INVOKABLE void confirm(const QString& type, int routeId);

  // The explanation under the title for the business code `code` (rich text for the paragraph
  // with the number in bold, every outside text escaped).
  // The number named is the bank's (phoneT24), or the one the applicant typed when the reply
  // gives none: the sentence always names where the code went.
  Q_INVOKABLE static QString explanation(const QString& code, const QString& phoneT24,
                                         const QString& typedPhone);
  Q_INVOKABLE static bool explanationIsCentred(const QString& code);
};

}  // namespace ekyc
