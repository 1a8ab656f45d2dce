/*
 * Holds the logic behind the OTP screen: a countdown that unlocks resending, and helpers that pass
 * box edits, resend, back and confirm to the current run's controllers. The typed code is kept by
 * the OTP controller, and the screen's type string picks the step-one or step-four request.
 */
#include "ekyc_otp/view/otp_screen.h"

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace ekyc {

namespace {

// Holds pointers it does not own: the constructor adds each countdown and the destructor removes
// it.
QList<OtpCountdown*>& liveCountdowns() {
  static QList<OtpCountdown*> list;
  return list;
}

}  // namespace

OtpCountdown::OtpCountdown(QObject* parent) : QObject(parent) {
  liveCountdowns().append(this);
  startClock();
}

OtpCountdown::~OtpCountdown() { liveCountdowns().removeAll(this); }

void OtpCountdown::startClock() {
  m_running = true;
  m_timer.startRepeating(kTickMs, [this] { tick(); });
}

void OtpCountdown::tick() {
  if (!m_running) return;
  // Zero lasts one full tick before resending opens: from 2 the count goes to 1, then 0, and the
  // third tick sets m_canResend and stops the clock.
  if (m_countdown != 0) {
    --m_countdown;
  } else {
    m_canResend = true;
    stop();
  }
  emit changed();
}

bool OtpCountdown::restart() {
  // Refused until the count has run out. resend() sends nothing on false, so a double click makes
  // one request.
  if (!m_canResend) return false;
  m_timer.stop();
  m_countdown = kStart;
  m_canResend = false;
  startClock();
  emit changed();
  return true;
}

void OtpCountdown::stop() {
  m_timer.stop();
  m_running = false;
}

QList<OtpCountdown*> OtpCountdown::live() { return liveCountdowns(); }

int OtpScreen::nextFocus(int box, const QString& content) {
  // Boxes run from 1 to 6: filling box 3 moves to 4, emptying it moves to 2, and both ends stay
  // put.
  if (content.isEmpty()) return box > 1 ? box - 1 : 1;
  return box < 6 ? box + 1 : 6;
}

int OtpScreen::boxChanged(int box, const QString& content) {
  EKycOTPNotifier* otp = RunContext::current().otp();
  // The controller adds or removes at the end of the code whichever box changed, so the boxes must
  // be filled and emptied in order.
  if (content.isEmpty())
    otp->subStractOtp();
  else
    otp->setOtp(content);
  return nextFocus(box, content);
}

void OtpScreen::resend(OtpCountdown* countdown, const QString& type, int routeId) {
  if (!countdown || !countdown->restart()) return;
  EKycStepOneNotifier* stepOne = RunContext::current().stepOne();
  if (type == QLatin1String(kStepOne))
    stepOne->resendOtp(routeId);
  else if (type == QLatin1String(kStepFour))
    stepOne->resendOtpStepFour(routeId);
}

void OtpScreen::back(int routeId) {
  // The controller outlives the screen, so digits and counts are cleared before closing.
  RunContext::current().otp()->clearData();
  Navigator::instance().close(routeId);
}

void OtpScreen::confirm(const QString& type, int routeId) {
  EKycOTPNotifier* otp = RunContext::current().otp();
  if (otp->isLoading() || !otp->isOtpComplete()) return;
  if (type == QLatin1String(kStepOne)) {
    // The returned task is not awaited: a QCoro::Task starts at once and runs on by itself.
    otp->stepOneConfirmOTP(routeId);
  } else if (type == QLatin1String(kStepFour)) {
    Console::write(QStringLiteral("Step four confirm OTP"));
    otp->stepFourConfirmOTP(routeId);
  }
}

QString OtpScreen::explanation(const QString& code, const QString& bankPhone,
                               const QString& typedPhone) {
  const QString& phoneT24 = bankPhone.isEmpty() ? typedPhone : bankPhone;
  if (code == QLatin1String("LEAD-01"))
    return tr("Mã OTP đã được gửi về số điện thoại %1 Vui lòng nhập để tiếp tục").arg(phoneT24);
  // The number comes from the service: escaped before it goes into rich text.
  const QString bold = QStringLiteral("<b>") + phoneT24.toHtmlEscaped() + QStringLiteral("</b>");
  // One arg() call fills both %1 places.
  return tr("Quý khách đã có thông tin đăng ký ở Halvora với số điện thoại&nbsp; %1"
            " vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện thoại %1"
            " sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong giao dịch này. "
            "Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng tới chi nhánh gần nhất để "
            "được hỗ trợ")
      .arg(bold);
}

bool OtpScreen::explanationIsCentred(const QString& code) {
  return code == QLatin1String("LEAD-01");
}

}  // namespace ekyc
