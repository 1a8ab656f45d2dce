// Every request of the flow, scripted to fail once at the sandbox (HTTP 500 with an HTML
// page, HTTP 500 with a JSON envelope, a dropped connection, an answer held past the transfer
// time-out) or sent to a port that refuses it: afterwards no busy flag is left set, a failure
// without an HTTP answer is shown as the generic error toast, and the same action goes through.
#include "journey_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/capture_directory.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::testing {
namespace {

// Html500, Json500 and Drop are replies scripted before the action runs. Held and Refused instead
// wrap the action itself, because the time-out bound and the closed port must apply to the first
// attempt and not to the retry.
enum class Fault { Html500, Json500, Drop, Held, Refused };
// Larger than the three sends that one request can cost (the first plus two repeats), so a single
// action cannot outlast the drops and succeed. It also bounds the loop that uses up the rest.
constexpr int kDrops = 8;

// The controllers one row works on. The first two are references into the current RunContext,
// bound at construction, so a Flow has to be built after SetUp and must not outlive that set-up.
// The other three belong to the Flow and start fresh for each row.
struct Flow {
  EKycStepOneNotifier& one = *RunContext::current().stepOne();
  EKycOTPNotifier& otp = *RunContext::current().otp();
  EKycStepTwoNotifier two{RunContext::current().session()};
  EKycStepThreeNotifier three;
  EKycStepFourNotifier four{RunContext::current().session()};
  // The liveness upload is a static call that keeps no result in a controller, so its row stores
  // the outcome here for done to read.
  bool livenessAccepted = false;
  // Page id that the register and OTP actions submit from, stored by prepare so that the failed
  // attempt and the retry use the same page. The other rows pass 0 or need no id.
  int screen = 0;
};

// One request of the flow. prepare runs once, while act runs for the failure, possibly several
// more times to use up drops, and again for the retry, so it must be repeatable. done has to be
// false after prepare and after the failed attempt, and true only once the request has succeeded.
struct Case {
  const char* name;
  const char* method;
  // The same string goes to script, hold, release and requestsTo, and the test looks for "/pid/"
  // in it to recognise uploads. The doubled slash in the two OTP rows is therefore part of the
  // value.
  const char* path;  // as the service receives it
  std::function<void(Journey&, Flow&)> prepare;
  std::function<void(Flow&)> act;
  std::function<bool(Flow&)> busy;  // empty: the call has no busy state to leave set
  std::function<bool(Flow&)> done;
};

// The fill is needed because a QImage built from a size and format starts with uninitialised
// pixels.
QImage card() {
  QImage image(320, 200, QImage::Format_RGB32);
  image.fill(qRgb(30, 90, 160));
  return image;
}

// WriteOnly truncates, so each call replaces the previous video. The QFile destructor flushes and
// closes it on return, before the upload reads the path.
void writeVideo() {
  QFile file(EKycStepThreeLivenessNotifier::livenessVideoPath());
  file.open(QIODevice::WriteOnly);
  file.write(QByteArray::fromStdString(minimalMp4()));
}

bool top(const char* name) { return Navigator::instance().currentName() == QLatin1String(name); }

// The step-four loads (lead, provinces, cards, staff code) show no busy state while they run:
// their rows check only that nothing went on and that the retry does.
const std::function<bool(Flow&)> kNoBusyState;

// The parameter selects one fault for a whole pass over the table. The helpers are public because
// the table's lambdas are not members: they receive a Journey& and cast it down, which is valid
// only because the test passes itself.
class FaultJourney : public Journey, public ::testing::WithParamInterface<Fault> {
 public:
  // Rows from the search onwards start here instead of going through step one and its OTP.
  void signInAs(const char* pid) { signIn(QStringLiteral("0900000001"), QString::fromLatin1(pid)); }
  // Reaches the OTP page by a real step-one submit, then reads the page id from the navigator,
  // since the confirm call needs the id of the page that submit opened and not the one pushed
  // here.
  void atOtpScreen(Flow& f) {
    f.one.setPhoneNumber(QStringLiteral("0900000001"));
    f.one.setIdNumber(QStringLiteral("001099000001"));
    run(f.one.onSubmit(pushPage(QStringLiteral("EKycStepOne"))));
    f.screen = Navigator::instance().current()->id;
  }
};

// The outer lambdas capture nothing; state passes between them only through Flow, and no row
// relies on an earlier one. kNoBusyState is copied into rows during static initialisation, so it
// must stay defined above this table.
const Case kCases[] = {
    {"register", "POST", "/user-api/lead-auth/public/api/register",
     [](Journey& j, Flow& f) {
       f.one.setPhoneNumber(QStringLiteral("0900000001"));
       f.one.setIdNumber(QStringLiteral("001099000001"));
       f.screen = j.pushPage(QStringLiteral("EKycStepOne"));
     },
     [](Flow& f) { run(f.one.onSubmit(f.screen)); }, [](Flow& f) { return f.one.isLoading(); },
     [](Flow&) { return top("EKycOtp"); }},
    {"first OTP", "POST", "//user-api/lead-auth/public/api/confirmOTP",
     [](Journey& j, Flow& f) { static_cast<FaultJourney&>(j).atOtpScreen(f); },
     [](Flow& f) {
       // Typed inside the action, so the retry does not depend on digits surviving the failed
       // attempt.
       typeOtp(f.otp);
       run(f.otp.stepOneConfirmOTP(f.screen));
     },
     [](Flow& f) { return f.otp.isLoading(); }, [](Flow&) { return top("EKycStepTwo"); }},
    {"search", "POST", "/user-api/lead-auth/private/api/search/special-account",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       f.two.initTailNumberTypeDropDownButtonList();
       // Choosing the tail-number type is what sends searchSpecialAccount to the search endpoint.
       // The next row makes the same call without setting a type and expects the hold request and
       // step three instead.
       f.two.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
       f.two.onTailNumberChanged(QStringLiteral("1234"));
     },
     [](Flow& f) { run(f.two.searchSpecialAccount(0)); }, [](Flow& f) { return f.two.isLoading(); },
     [](Flow& f) { return !f.two.lstEKycStepTwoSelectButtonModel().isEmpty(); }},
    {"phone-number hold", "POST", "/user-api/lead-auth/private/api/select/special-account",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.two.searchSpecialAccount(0)); }, [](Flow& f) { return f.two.isLoading(); },
     [](Flow&) { return top("EKycStepThree"); }},
    {"row hold", "POST", "/user-api/lead-auth/private/api/select/special-account",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       f.two.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
     },
     [](Flow& f) {
       // Built by hand so that no search has to run first; accountLength matches the five digits
       // of "81234".
       EKycAccountListModel row;
       row.accountNumber = "81234";
       row.fee = "0";
       row.accountLength = 5;
       run(f.two.selectSpecialAccount(0, row));
     },
     [](Flow& f) { return !f.two.selectingAccountNumber().isEmpty(); },
     [](Flow&) { return top("EKycStepThree"); }},
    {"release", "POST", "/user-api/lead-auth/private/api/un-selected/special-account",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.two.uselectedSpecialAccount(0)); },
     [](Flow& f) { return f.two.isLoadingUnselectedAccount(); },
     [](Flow&) { return top("EKycStepThree"); }},
    {"card front", "POST", "/user-api/lead-auth/private/api/pid/front",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.three.uploadImageFront(card(), {}, {})); },
     [](Flow& f) { return f.three.isLoading() || f.three.isCapturedFrontImage(); },
     [](Flow&) { return top("EKycStepThreeFrontCameraReview"); }},
    {"card back", "POST", "/user-api/lead-auth/private/api/pid/back",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.three.uploadImageBack(card(), {}, {})); },
     [](Flow& f) { return f.three.isLoading() || f.three.isCapturedBackImage(); },
     [](Flow&) { return top("EKycStepThreeBackCameraReview"); }},
    {"liveness video", "POST", "/user-api/lead-auth/private/api/pid/liveness",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) {
       // Written again for each attempt, because this row's busy check requires the file to be
       // gone once an attempt ends, whether it failed or succeeded.
       writeVideo();
       // Cleared first so that an attempt that throws cannot inherit an earlier acceptance.
       f.livenessAccepted = false;
       // A failed upload may surface as an exception. It is swallowed here because the row is
       // judged by livenessAccepted and by the removal of the file.
       try {
         // The closure is a temporary that lives until the end of this full expression, so the
         // coroutine may use its capture only while run() is still driving it.
         run([&f]() -> QCoro::Task<> {
           const auto reply = co_await EKycStepThreeLivenessNotifier::uploadLivenessVideo(
               EKycStepThreeLivenessNotifier::livenessVideoPath());
           f.livenessAccepted = EKycStepThreeLivenessNotifier::accepted(reply);
         }());
       } catch (const std::exception&) {
       }
     },
     [](Flow&) { return QFile::exists(EKycStepThreeLivenessNotifier::livenessVideoPath()); },
     [](Flow& f) { return f.livenessAccepted; }},
    {"get-lead", "GET", "/user-api/lead-auth/private/api/get-lead",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.four.loadLeadInfo41()); }, kNoBusyState,
     [](Flow& f) { return f.four.isLoadedLeadInfo41(); }},
    {"province tree", "GET", "/user-api/static/province/find-all",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.four.loadLeadInfo42()); }, kNoBusyState,
     [](Flow& f) { return f.four.isLoadedLeadInfo42(); }},
    {"card offers", "GET", "/user-api/lead-auth/private/api/cardInfo",
     [](Journey& j, Flow&) { static_cast<FaultJourney&>(j).signInAs("001099000001"); },
     [](Flow& f) { run(f.four.getListCards()); }, kNoBusyState,
     [](Flow& f) { return !f.four.cards().empty(); }},
    {"staff code", "GET", "/user-api/lead-auth/private/api/daoInfo",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       f.four.setDaoNumber(QStringLiteral("1234"));
     },
     [](Flow& f) { run(f.four.getDAO()); }, kNoBusyState,
     [](Flow& f) { return !f.four.daoName().isEmpty(); }},
    {"submit 4.1", "POST", "/user-api/lead-auth/private/api/additional/information",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       // Loaded during prepare, so that the fault meets the submit and not the load it depends on.
       run(f.four.loadLeadInfo41());
     },
     [](Flow& f) { run(f.four.submitFourPointOne(0)); }, [](Flow& f) { return f.four.isLoading(); },
     [](Flow&) { return top("EKycStepFourPointTwo"); }},
    {"submit 4.2", "POST", "/user-api/lead-auth/private/api/stepFourSubmit",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       run(f.four.loadLeadInfo42());
       // A fatal assertion only returns from this lambda. It keeps chooseOpenCard from running
       // without a model, and the test body checks for the failure afterwards.
       ASSERT_TRUE(f.four.fourPointTwoRequestModel());
       f.four.chooseOpenCard(1);
     },
     [](Flow& f) { run(f.four.submitFourPointTwo(0)); }, [](Flow& f) { return f.four.isLoading(); },
     [](Flow&) { return top("EKycStepFourConfirm"); }},
    {"final OTP request", "POST", "/user-api/lead-auth/private/api/registerOTP",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       j.completeStepFour(f.four);
     },
     [](Flow& f) { run(f.four.registerOTPFinalStep(0)); },
     [](Flow& f) { return f.four.isLoadingRegisterOtp(); }, [](Flow&) { return top("EKycOtp"); }},
    {"final OTP", "POST", "//user-api/lead-auth/private/api/confirmOTP",
     [](Journey& j, Flow& f) {
       static_cast<FaultJourney&>(j).signInAs("001099000001");
       j.completeStepFour(f.four);
       run(f.four.registerOTPFinalStep(0));
       // The OTP page was opened by the request just above, so its id can be read only now.
       f.screen = Navigator::instance().current()->id;
     },
     [](Flow& f) {
       typeOtp(f.otp);
       run(f.otp.stepFourConfirmOTP(f.screen));
     },
     [](Flow& f) { return f.otp.isLoading(); }, [](Flow&) { return top("EKycSuccess"); }},
};

TEST_P(FaultJourney, EveryRequestFailsOnceThenGoesThrough) {
  const Fault fault = GetParam();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // GoogleTest has already called SetUp before the body and will call TearDown after it. Ending
    // the old set-up before starting a new one keeps the calls paired, also when the body returns
    // early.
    TearDown();
    SetUp();
    Flow flow;
    // Runs before any fault is armed, so the requests it sends itself, such as the earlier steps
    // of the final OTP row, are answered normally.
    c.prepare(*this, flow);
    if (::testing::Test::HasFatalFailure()) return;
    switch (fault) {
      case Fault::Html500:
        script(c.method, c.path, 500, "<html><body>Internal Server Error</body></html>",
               "text/html");
        break;
      case Fault::Json500:
        script(
            c.method, c.path, 500,
            R"({"status":"FAIL","code":"SYS-500","message":"Lỗi hệ thống","path":"/x","requestId":"r1"})");
        break;
      case Fault::Drop:
        // Qt sends a request up to twice more when the connection closes under it: drop each.
        script(c.method, c.path, 500, "", "text/plain", kDrops, true);
        break;
      case Fault::Held:
      case Fault::Refused:
        break;  // not a scripted reply: set up around the action below
    }
    if (fault == Fault::Held) {
      // Not answered until released after the retry: the bound ends the request, and the
      // service handles it only when nothing can read the answer.
      sandbox().hold(c.method, c.path);
      ShortTimeouts bound(300);
      c.act(flow);
    } else if (fault == Fault::Refused) {
      RefusedPort closed;
      const ServiceEnv envs[] = {ServiceEnv::Dev, ServiceEnv::Pilot, ServiceEnv::Prod};
      // All three environments are redirected, so the request meets the closed port whichever one
      // the module uses.
      for (ServiceEnv env : envs) ApiSettings::setBaseUrlOverride(env, closed.baseUrl());
      c.act(flow);
      // Must follow the action and precede the retry, which needs the sandbox again.
      pointModuleAt(sandbox(), {ServiceEnv::Dev, ServiceEnv::Pilot, ServiceEnv::Prod});
    } else {
      c.act(flow);
    }
    if (c.busy) {
      EXPECT_FALSE(c.busy(flow)) << "busy after the failure";
    }
    EXPECT_FALSE(c.done(flow)) << "went on although the request failed; requests seen: "
                               << requestsTo(c.path).size();
    EXPECT_TRUE(QDir(CaptureDirectory::path()).isEmpty());
    const bool upload = std::string(c.path).find("/pid/") != std::string::npos;
    // Uploads and GET rows are left out of the two-toast check: with this fault "register" is
    // checked for both toasts, "card front" and "get-lead" for neither.
    if (fault == Fault::Json500 && std::string(c.method) == "POST" && !upload) {
      // The client core's toast in the error colour, then the endpoint's in the normal one.
      const QStringList toasts = allToasts();
      EXPECT_TRUE(toasts.contains(QStringLiteral("E:Đã có lỗi xảy ra vui lòng thử lại sau")))
          << toasts.join(" | ").toStdString();
      EXPECT_TRUE(toasts.contains(QStringLiteral("N:Đã có lỗi xảy ra vui lòng thử lại sau")))
          << toasts.join(" | ").toStdString();
    }
    if (fault == Fault::Drop || fault == Fault::Held || fault == Fault::Refused) {
      EXPECT_TRUE(allToasts().contains(QStringLiteral("E:Đã có lỗi xảy ra vui lòng thử lại sau")))
          << allToasts().join(" | ").toStdString();
    }
    // Drops Qt did not use up by sending again are used up here, before the retry.
    for (int i = 0;
         fault == Fault::Drop && requestsTo(c.path).size() < size_t(kDrops) && i < kDrops; ++i)
      c.act(flow);
    // The retry proper. If each action sends one request, the first attempt uses one drop, seven
    // turns of the loop use the other seven, and this call is the first to be answered.
    c.act(flow);
    if (c.busy) {
      EXPECT_FALSE(c.busy(flow)) << "busy after the retry";
    }
    EXPECT_TRUE(c.done(flow)) << "the retry did not go through";
    if (fault == Fault::Held) sandbox().release(c.method, c.path);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultJourney,
                         ::testing::Values(Fault::Html500, Fault::Json500, Fault::Drop, Fault::Held,
                                           Fault::Refused),
                         [](const auto& info) {
                           switch (info.param) {
                             case Fault::Html500:
                               return std::string("Http500Html");
                             case Fault::Json500:
                               return std::string("Http500Json");
                             case Fault::Held:
                               return std::string("AnswerHeldPastTheTimeout");
                             case Fault::Refused:
                               return std::string("ConnectionRefused");
                             // Covers Drop. A new Fault value without its own case would also land
                             // here and produce a duplicate test name, which GoogleTest rejects.
                             default:
                               return std::string("DroppedConnection");
                           }
                         });

}  // namespace
}  // namespace ekyc::testing
