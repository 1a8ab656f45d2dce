/*
 * Collects the typed OTP, confirms it after step one or at the end of the application, and routes
 * by the reply. The digits and the busy flag live here, while the counters belong to the Session
 * and are only relayed. Both confirmations are coroutines that check the length, copy what the
 * request needs, and hand the request and a reply handler to guardedAction. The first reply stores
 * the token and resumes at the last step reached; the final one opens the success screen. A
 * refused code counts towards the limit that closes the screen.
 */
#include "ekyc_otp/ekyc_otp_notifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <exception>
#include <stdexcept>

#include "apis/api_settings.h"
#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "apis/api_helper.h"
#include "session.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/ekyc_dialog.h"
#include "helpers/event_helper.h"
#include "helpers/guarded_action.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "helpers/toast_helper.h"

namespace ekyc {

// The reply goes through JSON text to become nested maps and lists that QML can read. Text that
// does not parse to an object gives an empty "reply".
QVariantMap successArgs(const FinishResponseModel& reply) {
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.toJsonText()));
  return {{QStringLiteral("reply"), doc.object().toVariantMap()},
          {QStringLiteral("dataJson"), q(reply.toJsonString())}};
}

void replaceRoute(int routeId, const RouteTarget& target) {
  Navigator& navigator = Navigator::instance();
  const auto top = navigator.current();
  if (top && top->id == routeId) {
    navigator.replace(target.name, target.args);
  } else {
    // Something else is on top, or nothing is: the old route is closed by its id, wherever it
    // lies, and the target goes on top.
    navigator.close(routeId);
    navigator.push(target.name, target.args);
  }
}

EKycOTPNotifier::EKycOTPNotifier(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {
  connect(&m_session, &Session::otpCountsChanged, this, &EKycOTPNotifier::countsChanged);
}

int EKycOTPNotifier::wrongOtpCount() const { return m_session.wrongOtpCount(); }
int EKycOTPNotifier::resendOtpCount() const { return m_session.resendOtpCount(); }

// Expects one character per call, since completion is tested by exact length. Typing 1 to 6 sets
// firstDigit on the first call and the complete flag on the sixth; a seventh call leaves the
// digits alone but still emits.
void EKycOTPNotifier::setOtp(const QString& digit) {
  if (m_otp.size() < kOtpLength) m_otp += digit;
  if (m_otp.size() == kOtpLength) m_isOtpComplete = true;
  if (m_otp.size() == 1) m_firstDigit = digit;
  emit otpChanged();
}

void EKycOTPNotifier::subStractOtp() {
  m_isOtpComplete = false;
  if (!m_otp.isEmpty()) m_otp.chop(1);
  emit otpChanged();
}

void EKycOTPNotifier::clearOtp() {
  m_otp.clear();
  m_firstDigit.clear();
  emit otpChanged();
}

void EKycOTPNotifier::clearData() {
  m_session.resetOtpCounts();
  setIsLoading(false);
  clearOtp();
}

void EKycOTPNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit loadingChanged();
}

bool EKycOTPNotifier::increaseResendOtpCount() {
  const bool allowed = m_session.countResend();
  if (!allowed) ToastHelper::showError(Session::tr(Session::kLimitError));
  return allowed;
}

void EKycOTPNotifier::increaseWrongOtpCount(int routeId) {
  // The two session calls answer in opposite senses: countResend() is true while a resend is
  // allowed, countWrongOtp() is true once the limit is reached. Below the limit the screen stays
  // open and no toast is shown here.
  if (!m_session.countWrongOtp()) return;
  ToastHelper::showError(Session::tr(Session::kLimitError));
  Navigator::instance().close(routeId);
}

QCoro::Task<> EKycOTPNotifier::stepOneConfirmOTP(int routeId) {
  if (m_otp.size() != kOtpLength) {
    ToastHelper::showError(tr(kOtpLengthError));
    co_return;
  }
  const QString phone = m_session.phoneNumber(), pid = m_session.idNumber(),
                partner = m_session.partnerCode(), otp = m_otp;
  const QString* session = m_session.sessionToConfirmed();
  // Copied before the first suspension, because the session may change while the reply is awaited;
  // the request then works on local values alone. A null pointer becomes nullopt, which the
  // request turns into an exception.
  const std::optional<QString> sessionValue =
      session ? std::optional<QString>(*session) : std::nullopt;
  auto request = [=]() -> QCoro::Task<StepOneConfirmOTPResponseModel> {
    if (!sessionValue) throw std::logic_error("no session to confirm: step one has not registered");
    StepOneApi api;
    StepOneConfirmOTPResponseModel reply =
        co_await api.stepOneConfirmOtp(phone, pid, *sessionValue, otp, partner);
    co_return reply;
  };
  auto action = guardedAction(this, &EKycOTPNotifier::setIsLoading, std::move(request),
                              [this, routeId](const StepOneConfirmOTPResponseModel& reply) {
                                onStepOneConfirmReply(routeId, reply);
                              });
  co_await std::move(action);
}

// The digits are dropped whatever the reply says, so the next try starts from an empty code. Any
// status but SUCCESS counts as a wrong code. After SUCCESS, LEAD-04 and LEAD-05 end in a dialog
// with no token stored, and other codes must bring a token to go on.
void EKycOTPNotifier::onStepOneConfirmReply(int routeId,
                                            const StepOneConfirmOTPResponseModel& reply) {
  clearOtp();
  if (reply.status != "SUCCESS") {
    increaseWrongOtpCount(routeId);
    return;
  }
  if (reply.code == "LEAD-04") {
    _showMyDialog(routeId);
  } else if (reply.code == "LEAD-05") {
    _showMyDialogWithMessage(routeId, q(reply.message));
  } else {
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP"));
    try {
      if (!reply.data.jwt.empty()) {
        // Token and last step are stored before the route changes, so the next screen finds them
        // in place.
        AppData::instance().setValue(q(reply.data.jwt));
        m_session.setLastStep(q(reply.data.lastStep));
        navigateLastStep(routeId, q(reply.data.lastStep), q(reply.data.type));
      } else {
        ToastHelper::showError(tr(kNoTokenError));
      }
    } catch (const std::exception& e) {
      Console::write(QString::fromUtf8(e.what()));
      ToastHelper::showError(tr(kNoTokenError));
    }
  }
}

QCoro::Task<> EKycOTPNotifier::stepFourConfirmOTP(int routeId) {
  if (m_otp.size() != kOtpLength) {
    ToastHelper::showError(tr(kOtpLengthError));
    emit otpChanged();
    co_return;
  }
  const QString* session = m_session.sessionToConfirmed();
  const std::optional<QString> sessionValue =
      session ? std::optional<QString>(*session) : std::nullopt;
  const QString otp = m_otp;
  auto request = [sessionValue, otp]() -> QCoro::Task<FinishResponseModel> {
    if (!sessionValue)
      throw std::logic_error("no session to confirm: the final OTP was not asked for");
    // The answer may be lost after the account was opened: a retry would be refused, so the
    // lead says where the application stands before anything is shown.
    StepFourApi api;
    // Only NoAnswerError leads on to the lookup; other exceptions leave the request at once. A
    // completed lead yields a reply that the handler below treats like a direct answer. Otherwise
    // the request fails with no reply, so nothing is counted as a wrong code.
    try {
      auto pending = api.stepFourConfirmOtp(*sessionValue, otp);
      FinishResponseModel reply = co_await std::move(pending);
      co_return reply;
    } catch (const NoAnswerError& e) {
      Console::write(QString::fromUtf8(e.what()));  // no co_await inside a handler
    }
    auto lookup = api.getLeadInfo42();
    const LeadInfoResponseModel lead = co_await std::move(lookup);
    if (auto completed = StepFourApi::completedFrom(lead)) co_return *completed;
    ToastHelper::showError(ApiHelper::genericError());
    throw ApiError("the final OTP got no answer and the application is not complete");
  };
  auto action = guardedAction(
      this, &EKycOTPNotifier::setIsLoading, std::move(request),
      [this, routeId](const FinishResponseModel& reply) {
        if (reply.status == "SUCCESS") {
          EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"));
          RouteTarget success = flow::target(flow::Step::Success);
          success.args = successArgs(reply);
          // Pushed on top, whereas step one replaces the OTP screen.
          Navigator::instance().push(success.name, success.args);
        } else {
          increaseWrongOtpCount(routeId);
        }
      });
  co_await std::move(action);
}

// Case and outer spaces in the type are ignored, so "Special " matches too. The special branch
// always has a target; nullopt can come only from flow::continueFrom().
std::optional<RouteTarget> EKycOTPNotifier::resumeTarget(const QString& lastStep,
                                                         const QString& type) {
  // A special number is chosen again first; step two then goes on from the last step.
  if (type.trimmed().toUpper() == QLatin1String("SPECIAL")) {
    RouteTarget stepTwo = flow::target(flow::Step::StepTwo);
    stepTwo.args.insert(QStringLiteral("lastStep"), lastStep);
    return stepTwo;
  }
  return flow::continueFrom(flow::Step::Otp, lastStep);
}

void EKycOTPNotifier::navigateLastStep(int routeId, const QString& lastStep, const QString& type) {
  if (const auto target = resumeTarget(lastStep, type)) {
    replaceRoute(routeId, *target);
    return;
  }
  // No page continues this application here: the applicant must know the flow stopped (the
  // reply's own message only says that the code was right).
  flow::stoppedAt(lastStep);
}

int EKycOTPNotifier::_showMyDialog(int) {
  return showAlertDialog(
      QString::fromUtf8(kLead04Dialog), tr("Thông báo"),
      {tr("Quý khách đã sở hữu tài khoản Halvora Lumo, vui lòng đăng nhập Halvora Lumo "
          "để thực hiện mở tài khoản mới."),
       tr("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline 1800600900 "
          "hoặc ra chi nhánh gần nhất để được hỗ trợ.")},
      {tr("Đồng ý")});
}

int EKycOTPNotifier::_showMyDialogWithMessage(int, const QString& message) {
  // The controller may be deleted while the dialog is open; the QPointer then reads null and the
  // button does nothing. Button 0 is the single one listed.
  QPointer<EKycOTPNotifier> self(this);
  return showAlertDialog(QString::fromUtf8(kLead05Dialog), tr("Thông báo"), {message},
                         {tr("Đồng ý")}, [self](int button) {
                           if (button == 0 && self) self->openUrl();
                         });
}

void EKycOTPNotifier::openUrl() {
  const QUrl url(ApiSettings::registrationUrl());
  UrlLauncher& launcher = UrlLauncher::instance();
  if (launcher.canLaunch(url)) {
    launcher.launch(url);
  } else {
    ToastHelper::show(tr(kNoAppError));
  }
}

}  // namespace ekyc
