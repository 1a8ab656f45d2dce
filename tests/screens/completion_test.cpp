// The confirmation, contract and success screens on screen, with the real controllers against
// the sandbox.
#include <QFile>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QQuickItem>
#include <memory>
#include <optional>

#include "apis/api_helper.h"
#include "apis/models/response/finish_response_model.h"
#include "apis/step_four_api.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/app_data.h"
#include "helpers/console.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "qt_test_support.h"
#include "screen_fixture.h"
#include "step_four/confirm/confirm_screen.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "success/success_screen.h"

namespace ekyc::testing {
namespace {

// The flows share this identity number and tell their applicants apart by phone: 0900000041 by
// default, then 0900000042 to 0900000045, one for each test that needs its own confirmation.
const QString kId = QStringLiteral("001099000001");
const QString kConfirm = QString::fromLatin1(StepFourConfirmScreen::kRoute);
const QString kContract = QString::fromLatin1(StepFourConfirmScreen::kContractRoute);
const QString kSuccess = QString::fromLatin1(SuccessScreen::kRoute);

// Every Qt message (warnings of the web engine included) while it lives.
class QtMessages {
 public:
  // A Qt message handler is a plain function, so its lambda can capture nothing and reaches the
  // lines through the static pointer. The pointer is set before the handler goes in. One object at
  // a time: a second one would draw the messages to itself. Messages are kept and not passed on to
  // the previous handler.
  QtMessages() {
    s_lines = &m_lines;
    m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
      // Qt calls the handler on whichever thread logs, so the list is touched under the lock.
      QMutexLocker lock(&s_mutex);
      if (s_lines) s_lines->append(m);
    });
  }
  // The old handler comes back first, so new messages no longer arrive here. The pointer is then
  // cleared under the lock: a thread already inside the handler either finishes its append or
  // finds null, and m_lines dies only after that.
  ~QtMessages() {
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&s_mutex);
    s_lines = nullptr;
  }
  QString joined() const {
    QMutexLocker lock(&s_mutex);
    return m_lines.join(QLatin1Char('\n'));
  }

 private:
  static inline QMutex s_mutex;
  static inline QStringList* s_lines = nullptr;
  QStringList m_lines;
  QtMessageHandler m_previous;
};

// There are two ways to a screen here. reachConfirmation walks the sandbox from step one, so the
// applicant has a token and submitted forms; showSuccess skips all that and opens the success page
// on a reply built by the test. Links are checked through the recording launcher in both.
class Completion : public Screens {
 public:
  // GoogleTest builds a new fixture for each test, so m_launcher starts with no launches from an
  // earlier test, and counts such as "exactly one" hold.
  void SetUp() override {
    Screens::SetUp();
    UrlLauncher::setInstance(m_launcher);
  }
  void TearDown() override {
    UrlLauncher::setInstance(nullptr);
    Screens::TearDown();
  }

  // A new applicant with a token whose personal details and services are submitted, as the
  // services screen leaves them; then the confirmation, as the step-four controller opens it.
  void reachConfirmation(const QString& phone = QStringLiteral("0900000041")) {
    // An ASSERT in this helper returns from the helper, not from the test that called it, so after
    // a failure here the test's later lines still run and may fail as well. Read the first
    // failure.
    submitStepOne(phone, kId, QStringLiteral("EKycOtp"));
    d().typeInto(item(QStringLiteral("otpBox1")), QStringLiteral("123456"));
    d().tap(item(QStringLiteral("otpContinue")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
    ASSERT_FALSE(AppData::instance().getValue().value_or(QString()).isEmpty());
    // The forms as the step-four controller prefills them from the lead.
    EKycStepFourNotifier* stepFour = RunContext::current().stepFour();
    // A Task<> yields no value to assert on. This wrapper gives true, and reaches that line only
    // if the awaited task ended without throwing. The task is taken by value, so the coroutine
    // owns it for as long as it runs.
    auto done = [](QCoro::Task<> task) -> QCoro::Task<bool> {
      co_await std::move(task);
      co_return true;
    };
    auto load41 = done(stepFour->loadLeadInfo41());
    ASSERT_TRUE(runTask(std::move(load41)).value);
    ASSERT_NE(stepFour->fourPointOneRequestModel(), nullptr);
    FourPointOneRequestModel form41 = *stepFour->fourPointOneRequestModel();
    auto load42 = done(stepFour->loadLeadInfo42());
    ASSERT_TRUE(runTask(std::move(load42)).value);
    ASSERT_NE(stepFour->fourPointTwoRequestModel(), nullptr);
    // A copy: the edits below change what is submitted and leave the notifier's own form as it was
    // prefilled.
    FourPointTwoRequestModel form42 = *stepFour->fourPointTwoRequestModel();
    // No card wanted; the e-mail goes out as the online-banking one; a branch is prefilled.
    form42.isRegisterCard = false;
    form42.isRegisterCardVirtual = false;
    form42.isReceiveAtHome = false;
    form42.emailRegisterLumo = form42.email.empty() ? "an.nguyen@example.vn" : form42.email;
    form42.email.clear();
    StepFourApi api;
    // Both forms go straight through the API instead of the services screen. The value is tested
    // before it is dereferenced, so a request that failed reports its error text and does not
    // crash the test.
    auto sent41 = runTask(api.submitFourPointOne(form41));
    ASSERT_TRUE(sent41.value && sent41.value->status == "SUCCESS") << sent41.errorText();
    auto sent42 = runTask(api.submitFourPointTwo(form42));
    ASSERT_TRUE(sent42.value && sent42.value->status == "SUCCESS") << sent42.errorText();
    // The confirmation goes on top of EKycStepTwo, which stays in the stack; the cancel test
    // relies on finding it there.
    Navigator::instance().push(kConfirm);
    ASSERT_TRUE(d().waitForRoute(kConfirm));
    d().layOut();
  }

  void tapLink(const QString& name, const QString& href) {
    QQuickItem* text = item(name);
    d().bringIntoView(text);
    // One text can hold several links, as declarationTermsText does with account, debitCard and
    // ebanking, so the href picks the one to tap. The text is scrolled into view first, since the
    // tap is made at a place on the screen.
    EXPECT_TRUE(d().tapLink(text, href)) << "no link " << href.toStdString();
  }
  // Taps what may lie below the fold.
  void tapScrolled(const QString& name) {
    QQuickItem* target = item(name);
    d().bringIntoView(target);
    d().tap(target);
  }

  // The success screen for a reply made here.
  void showSuccess(const FinishResponseModel::Data& data) {
    FinishResponseModel reply;
    reply.status = "SUCCESS";
    reply.code = "SUCCESS";
    reply.path = "//user-api/lead-auth/private/api/confirmOTP";
    reply.data = data;
    // The success event reads the lead first; this applicant has no token, so the lead comes
    // from a scripted reply.
    script("GET", "/user-api/lead-auth/private/api/get-lead", 200,
           R"({"status":"SUCCESS","code":"SUCCESS","message":"","path":"/x","requestId":"1",)"
           R"("data":{"isEtb":"false"}})");
    // Counted before the push, so an event of an earlier page is not taken for this one. Waiting
    // for the new event also keeps it from arriving late, in the middle of the next case.
    const qsizetype sent = events().size();
    Navigator::instance().push(kSuccess, successArgs(reply));
    ASSERT_TRUE(d().waitForRoute(kSuccess));
    ASSERT_TRUE(d().waitFor([this, sent] { return events().size() > sent; }));
    d().layOut();
  }

  // The rows of the account card as shown: name, or "name=value" for a label.
  QStringList shownRows() {
    // Walks the card's items depth first and lists what it meets in child order, so comparing the
    // result checks the order of the rows and the absence of others as well as their texts.
    // Without a card the list is empty.
    QStringList out;
    QQuickItem* card = item(QStringLiteral("successCard"));
    if (!card) return out;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
      // A hidden item ends the walk for its whole subtree, so a row that is declared but not
      // visible is left out of the list.
      if (!it->isVisible()) return;
      const QString name = it->objectName();
      if (name.startsWith(QLatin1String("row")) || name.startsWith(QLatin1String("separator"))) {
        QQuickItem* value = gallery::SceneDriver::findUnder(it, QStringLiteral("labelContent"));
        // A row with a labelContent inside gives "rowFee=50000 VND"; one without, such as
        // separatorAccount or rowAddressBranchGap, gives its bare name. The walk stops here and
        // does not look for further rows inside a row.
        out << (value ? name + QLatin1Char('=') + value->property("text").toString() : name);
        return;
      }
      for (QQuickItem* child : it->childItems()) walk(child);
    };
    walk(card);
    return out;
  }

  std::shared_ptr<RecordingUrlLauncher> m_launcher = std::make_shared<RecordingUrlLauncher>();
};

// The plain account the cases start from. Fee, van, holding time, card name and card address are
// not set, so a case turns on just the rows whose fields it fills.
FinishResponseModel::Data baseAccount() {
  FinishResponseModel::Data d;
  d.fullName = "NGUYỄN VĂN AN";
  d.accountNumber = "190312345678";
  d.bankUserName = "0900000041";
  d.addressBranch = "Halvora Hoàn Kiếm - 12 Tràng Tiền";
  return d;
}

TEST_F(Completion, SuccessRowsFollowTheirShowRules) {
  struct Case {
    const char* why;
    std::function<void(FinishResponseModel::Data&)> edit;
    QStringList rows;
  };
  // No case sets a limit, yet each expects this row with the same text: it does not depend on the
  // fields varied here.
  const QString limit = QStringLiteral("rowLimit=100.000.000 VND/Tháng");
  const std::vector<Case> cases = {
      {"no fee, no card: no fee rows, 'Không đăng ký', no card address",
       [](auto&) {},
       {"rowFullName=NGUYỄN VĂN AN", "rowAccountNumber=190312345678", "separatorAccount",
        "rowBankUserName=0900000041", limit, "rowCardName=Không đăng ký", "separatorServices",
        "rowAddressBranch=Halvora Hoàn Kiếm - 12 Tràng Tiền"}},
      {"paid number: fee as sent with ' VND', the fee account and the holding time",
       [](auto& d) {
         // The fee is expected as "50000 VND", without the thousands dots that the limit row has:
         // the text of the reply is shown unformatted.
         d.fee = "50000";
         d.van = "963000111222";
         d.timeOfHolding = "23:59 ngày 27/12/2026";
       },
       {"rowFullName=NGUYỄN VĂN AN", "rowAccountNumber=190312345678", "rowFee=50000 VND",
        "rowVan=963000111222", "rowTimeOfHolding=23:59 ngày 27/12/2026", "separatorAccount",
        "rowBankUserName=0900000041", limit, "rowCardName=Không đăng ký", "separatorServices",
        "rowAddressBranch=Halvora Hoàn Kiếm - 12 Tràng Tiền"}},
      {"card at home: the home address and the branch both shown",
       [](auto& d) {
         d.cardName = "Thẻ ghi nợ quốc tế Halvora LUMO";
         d.addressReceiveCard = "12 Phó Đức Chính, Phường Trúc Bạch, Quận Ba Đình, Hà Nội";
       },
       {"rowFullName=NGUYỄN VĂN AN", "rowAccountNumber=190312345678", "separatorAccount",
        "rowBankUserName=0900000041", limit, "rowCardName=Thẻ ghi nợ quốc tế Halvora LUMO",
        "separatorServices",
        "rowAddressReceiveCard=12 Phó Đức Chính, Phường Trúc Bạch, Quận Ba Đình, Hà Nội",
        "rowAddressBranch=Halvora Hoàn Kiếm - 12 Tràng Tiền"}},
      {"card at the branch, same text in other letter case: no branch row, its gap stays",
       [](auto& d) {
         // The branch of baseAccount is "Halvora Hoàn Kiếm - 12 Tràng Tiền". The match has to fold
         // Vietnamese letters too: a comparison that folds ASCII alone would see Ế and ế as
         // different and show the branch a second time.
         d.cardName = "Thẻ ghi nợ quốc tế Halvora LUMO";
         d.addressReceiveCard = "HALVORA HOÀN KIẾM - 12 TRÀNG TIỀN";
       },
       {"rowFullName=NGUYỄN VĂN AN", "rowAccountNumber=190312345678", "separatorAccount",
        "rowBankUserName=0900000041", limit, "rowCardName=Thẻ ghi nợ quốc tế Halvora LUMO",
        "separatorServices", "rowAddressReceiveCard=HALVORA HOÀN KIẾM - 12 TRÀNG TIỀN",
        "rowAddressBranchGap"}},
      {"no card but an address to receive it: no address row; no user name: no row",
       [](auto& d) {
         // The card name stays empty here, and that alone must suppress the card address, although
         // the reply carries one.
         d.addressReceiveCard = "12 Phó Đức Chính";
         d.bankUserName.clear();
       },
       {"rowFullName=NGUYỄN VĂN AN", "rowAccountNumber=190312345678", "separatorAccount", limit,
        "rowCardName=Không đăng ký", "separatorServices",
        "rowAddressBranch=Halvora Hoàn Kiếm - 12 Tràng Tiền"}},
  };
  // Each case edits a fresh account, so no field leaks into the next. The stack is cleared at the
  // end because a success page left over from this case could satisfy the next wait for the route.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FinishResponseModel::Data data = baseAccount();
    c.edit(data);
    showSuccess(data);
    EXPECT_EQ(shownRows(), c.rows);
    clearStack();
  }
}

TEST_F(Completion, FeeInBrandColourHoldingTimeInRed) {
  FinishResponseModel::Data data = baseAccount();
  data.fee = "50000";
  data.timeOfHolding = "23:59 ngày 27/12/2026";
  showSuccess(data);
  // A missing label gives an invalid QColor, which equals none of the expected colours, so a row
  // that is not there fails the check. rowFullName serves as the control: an ordinary value keeps
  // the ordinary text colour.
  auto valueColour = [&](const QString& row) {
    QQuickItem* value = gallery::SceneDriver::findUnder(item(row), QStringLiteral("labelContent"));
    return value ? value->property("color").value<QColor>() : QColor();
  };
  EXPECT_EQ(valueColour(QStringLiteral("rowFee")), QColor(QStringLiteral("#FF0A5EB0")));
  EXPECT_EQ(valueColour(QStringLiteral("rowTimeOfHolding")), QColor(QStringLiteral("#FFE10700")));
  EXPECT_EQ(valueColour(QStringLiteral("rowFullName")), QColor(QStringLiteral("#FF2B343D")));
}

TEST_F(Completion, LinksOpenThroughTheLauncherOrShowTheToast) {
  struct Case {
    const char* item;
    const char* href;
    QUrl url;
    const char* refusedToast;
  } cases[] = {
      {"declarationTermsText", "account",
       StepFourConfirmScreen::documentUrl(
           QString::fromLatin1(StepFourConfirmScreen::kAccountTerms)),
       StepFourConfirmScreen::kNoAppError},
      {"declarationTermsText", "debitCard",
       StepFourConfirmScreen::documentUrl(
           QString::fromLatin1(StepFourConfirmScreen::kDebitCardTerms)),
       StepFourConfirmScreen::kNoAppError},
      {"declarationTermsText", "ebanking",
       StepFourConfirmScreen::documentUrl(
           QString::fromLatin1(StepFourConfirmScreen::kEbankingTerms)),
       StepFourConfirmScreen::kNoAppError},
  };
  // The screen is pushed directly, with no applicant behind it: the terms links need neither a
  // token nor submitted forms.
  Navigator::instance().push(kConfirm);
  ASSERT_TRUE(d().waitForRoute(kConfirm));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    // Without this, an empty address launched by the screen would match an empty expected one.
    ASSERT_FALSE(c.url.isEmpty());
    for (const bool canOpen : {true, false}) {
      m_launcher->setCanOpen(canOpen);
      // Launches and toasts pile up over the loop, so each tap is judged by the difference. At the
      // third link with canOpen true, two launches are already recorded and the tap must make it
      // three, with no new toast.
      const qsizetype opened = m_launcher->launched().size();
      const qsizetype toasts = this->toasts().size();
      tapLink(QString::fromLatin1(c.item), QString::fromLatin1(c.href));
      // Waits for either outcome, so a launch where a toast was due fails at once in the checks
      // below and not by running out of time.
      EXPECT_TRUE(d().waitFor([&] {
        return m_launcher->launched().size() > opened || this->toasts().size() > toasts;
      }));
      if (canOpen) {
        ASSERT_EQ(m_launcher->launched().size(), opened + 1);
        EXPECT_EQ(m_launcher->launched().last(), c.url);
        EXPECT_EQ(this->toasts().size(), toasts);
      } else {
        EXPECT_EQ(m_launcher->launched().size(), opened);
        ASSERT_EQ(this->toasts().size(), toasts + 1);
        EXPECT_EQ(this->toasts().last(), QString::fromUtf8(c.refusedToast));
      }
      // The toast is a route of its own on the navigator. If it is still on top it is popped, so
      // that the next tap lands on the confirmation.
      if (Navigator::instance().currentName() == QLatin1String(ToastHelper::kRouteName))
        Navigator::instance().pop();
      ASSERT_TRUE(d().waitForRoute(kConfirm));
    }
  }
  EXPECT_EQ(Navigator::instance().currentName(), kConfirm);  // no link leaves the screen
}

TEST_F(Completion, HelpLinkOpensTheTutorialOrShowsItsToast) {
  showSuccess(baseAccount());
  tapLink(QStringLiteral("successNote"), QStringLiteral("tutorial"));
  ASSERT_EQ(m_launcher->launched().size(), 1);
  EXPECT_EQ(m_launcher->launched().first(),
            QUrl(ApiHelper().getUrl() + QStringLiteral("tutorial")));
  // The same link is tapped again with the launcher refusing: the count must stay at one. The
  // whole toast list is compared, so the first, successful tap must not have shown a toast either.
  m_launcher->setCanOpen(false);
  tapLink(QStringLiteral("successNote"), QStringLiteral("tutorial"));
  EXPECT_EQ(m_launcher->launched().size(), 1);
  EXPECT_EQ(toasts(), QStringList{QString::fromUtf8(SuccessScreen::kNoLinkError)});
}

TEST_F(Completion, CancelSendsItsEventAndClosesTheConfirmation) {
  reachConfirmation(QStringLiteral("0900000042"));
  d().tap(item(QStringLiteral("cancelButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
  EXPECT_FALSE(Navigator::instance().names().contains(kConfirm));
  EXPECT_EQ(events().last(), QStringLiteral("REGISTER_eKYC_TNC_BACK"));
  // Leaving by cancel must not have asked the service for the final OTP.
  EXPECT_TRUE(requestsTo("/user-api/lead-auth/private/api/registerOTP").empty());
}

// The value of `script` run in the page of `web` (a QtWebView WebView), as JSON text.
QString runInPage(gallery::SceneDriver& d, QQuickItem* web, const QString& script) {
  // runJavaScript answers later through a callback, so the script's result is carried back in the
  // objectName of a local object, as JSON. The result is empty if the item has no engine or the
  // answer does not come within 30 seconds.
  QJSEngine* engine = qjsEngine(web);
  if (!engine) return {};
  QObject answer;
  // The object lives on the stack. Without this the script engine would take ownership of a
  // parentless object and its garbage collector could delete it.
  QJSEngine::setObjectOwnership(&answer, QJSEngine::CppOwnership);
  // A function that takes the object and returns the callback bound to it. The outer parentheses
  // make it an expression, so evaluate returns the function itself.
  const QJSValue keep = engine->evaluate(
      QStringLiteral("(function (a) { return function (r) { a.objectName = JSON.stringify(r); }; })"));
  const QJSValue callback = QJSValue(keep).call({engine->newQObject(&answer)});
  // Called by name, so the test needs no C++ type for the web view.
  QMetaObject::invokeMethod(web, "runJavaScript", Q_ARG(QString, script),
                            Q_ARG(QJSValue, callback));
  // An empty name means no answer yet. Even an empty string from the page arrives as two quote
  // characters, so it cannot be mistaken for that.
  d.waitFor([&] { return !answer.objectName().isEmpty(); }, 30000);
  return answer.objectName();
}

// While the page is on its way the box says so; the page then fits the box: nothing to scroll
// sideways, no value cut at the right.
TEST_F(Completion, ContractBoxShowsProgressUntilThePageIsThereThenFitsItsWidth) {
  reachConfirmation(QStringLiteral("0900000043"));
  // The hold must be in place before the link is tapped, or the page could arrive before the
  // loading state is looked at.
  hold("GET", "/contract");  // the page is asked for but not answered yet
  tapLink(QStringLiteral("declarationContractText"), QStringLiteral("contract"));
  ASSERT_TRUE(d().waitForRoute(kContract));
  ASSERT_TRUE(d().waitFor([&] { return requestsTo("/contract").size() == 1; }));
  d().layOut();
  QQuickItem* box = d().find(QStringLiteral("contractBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(d().find(QStringLiteral("contractWebView")), nullptr);
  EXPECT_EQ(d().find(QStringLiteral("contractOpenInBrowser")), nullptr);
  // Searched under the box, not in the whole scene: the progress has to be shown inside it.
  QQuickItem* loading = gallery::SceneDriver::findUnder(box, QStringLiteral("contractLoading"));
  ASSERT_NE(loading, nullptr) << "an empty box while the page loads";
  EXPECT_NE(gallery::SceneDriver::findText(loading, QStringLiteral("Đang tải hợp đồng...")),
            nullptr);
  EXPECT_NE(gallery::SceneDriver::findUnder(loading, QStringLiteral("contractSpinner")), nullptr);

  release("GET", "/contract");
  QQuickItem* web = nullptr;
  ASSERT_TRUE(d().waitFor(
      [&] {
        // The pointer is set again at each poll, because the view does not exist until the page
        // may be shown; after the wait it points to the view that is measured below.
        web = d().find(QStringLiteral("contractWebView"));
        return web &&
               web->property("title").toString() == QStringLiteral("Giấy đăng ký kiêm hợp đồng");
      },
      60000))
      << "no contract page";
  EXPECT_EQ(gallery::SceneDriver::findUnder(box, QStringLiteral("contractLoading")), nullptr);
  // Three numbers come back: the page's full width, the window's width and the largest overflow of
  // a table cell. [360,360,0] passes; [400,360,12] fails twice, for a page 40 wider than the
  // window and a value cut by 12.
  const QString measured = runInPage(
      d(), web,
      QStringLiteral("[document.documentElement.scrollWidth, window.innerWidth,"
                     " Math.max.apply(null, Array.prototype.map.call(document.querySelectorAll("
                     "'td'), function (c) { return c.scrollWidth - c.clientWidth; }))]"));
  const QJsonArray widths = QJsonDocument::fromJson(measured.toUtf8()).array();
  // No answer from the page parses to an empty array, so this stops the test before the elements
  // are read.
  ASSERT_EQ(widths.size(), 3) << measured.toStdString();
  EXPECT_LE(widths[0].toInt(), widths[1].toInt()) << "the page scrolls sideways: "
                                                  << measured.toStdString();
  EXPECT_LE(widths[2].toInt(), 0) << "a value overflows its cell: " << measured.toStdString();
  EXPECT_LE(web->width(), box->width());

  // "Đồng ý" closes the contract only.
  d().tap(item(QStringLiteral("contractAgree")));
  ASSERT_TRUE(d().waitForRoute(kConfirm));
}

TEST_F(Completion, WrongFinalOtpKeepsTheDigitsAndTheScreen) {
  reachConfirmation(QStringLiteral("0900000044"));
  d().tap(item(QStringLiteral("confirmButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycOtp")));
  // The id is kept, not the name: an OTP screen closed and opened anew would have the same name
  // but would have lost the digits.
  const int otpRoute = Navigator::instance().current()->id;
  d().typeInto(item(QStringLiteral("otpBox1")), QStringLiteral("000000"));
  d().tap(item(QStringLiteral("otpContinue")));
  auto* otp = RunContext::current().otp();
  // Waits for both, the counted error and the end of loading, so the checks below see the state
  // after the reply was handled.
  ASSERT_TRUE(d().waitFor([otp] { return otp->wrongOtpCount() == 1 && !otp->isLoading(); }));
  d().layOut();
  EXPECT_TRUE(Navigator::instance().contains(otpRoute));
  EXPECT_FALSE(Navigator::instance().names().contains(kSuccess));
  // The six digits were typed into the first box alone; the notifier holds them as one code.
  EXPECT_EQ(otp->otp(), QStringLiteral("000000"));
  EXPECT_EQ(requestsTo("/user-api/lead-auth/private/api/confirmOTP").size(), 1u);
}

// The host's text is the reply's model text byte for byte: the model's key order whatever the
// service's, unknown keys dropped, the account nested as a JSON text, quotes escaped.
TEST_F(Completion, HostTextIsTheFinishReplysModelText) {
  reachConfirmation(QStringLiteral("0900000045"));
  // Scripted once the confirmation is reached, so the earlier steps run against the sandbox and
  // just the final reply is fixed. Its keys are deliberately out of the model's order: fullName
  // comes first here, and after sessionId in the expected text.
  script(
      "POST", "/user-api/lead-auth/private/api/confirmOTP", 200,
      R"({"data":{"fullName":"NGUYỄN VĂN \"AN\"","code":"00","message":"Mở tài khoản thành công",)"
      R"("status":"SUCCESS","cif":"10713001","accountNumber":"0900000045","debitCardNumber":"",)"
      R"("bankUserName":"an.nguyen","bankReason":"","fee":"","registerFATCAStatus":"SUCCESS",)"
      R"("updateCifStatus":"SUCCESS","bankStatus":"SUCCESS","van":"","holdStatus":"",)"
      R"("timeOfHolding":"","accountNumberTransactionId":"FT1","sessionId":"s1","cardName":"",)"
      R"("addressBranch":"Chi nhánh Ba Đình","addressReceiveCard":"","extra":"dropped"},)"
      R"("requestId":"r-1","status":"SUCCESS","code":"SUCCESS","message":"Xong",)"
      R"("path":"//user-api/lead-auth/private/api/confirmOTP"})");
  d().tap(item(QStringLiteral("confirmButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycOtp")));
  d().typeInto(item(QStringLiteral("otpBox1")), QStringLiteral("123456"));
  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitForRoute(kSuccess));
  tapScrolled(QStringLiteral("successLogin"));
  ASSERT_TRUE(d().waitFor([&] { return !successTexts().isEmpty(); }));
  // The quotes around AN are escaped twice. In the account's own text a quote becomes \", and when
  // that text is placed as a string in the envelope, the backslash and the quote are each escaped
  // again, giving \\\".
  EXPECT_EQ(
      successTexts(),
      QStringList{QStringLiteral(
          R"({"status":"SUCCESS","code":"SUCCESS","message":"Xong",)"
          R"("path":"//user-api/lead-auth/private/api/confirmOTP","requestId":"r-1",)"
          R"("data":"{\"code\":\"00\",\"message\":\"Mở tài khoản thành công\",)"
          R"(\"status\":\"SUCCESS\",\"cif\":\"10713001\",\"accountNumber\":\"0900000045\",)"
          R"(\"debitCardNumber\":\"\",\"bankUserName\":\"an.nguyen\",\"bankReason\":\"\",)"
          R"(\"fee\":\"\",\"registerFATCAStatus\":\"SUCCESS\",\"updateCifStatus\":\"SUCCESS\",)"
          R"(\"bankStatus\":\"SUCCESS\",\"van\":\"\",\"holdStatus\":\"\",\"timeOfHolding\":\"\",)"
          R"(\"accountNumberTransactionId\":\"FT1\",\"sessionId\":\"s1\",)"
          R"(\"fullName\":\"NGUYỄN VĂN \\\"AN\\\"\",\"cardName\":\"\",)"
          R"(\"addressBranch\":\"Chi nhánh Ba Đình\",\"addressReceiveCard\":\"\"}"})")});
  // A ten-digit number beginning with 0 is the phone number as the account.
  ASSERT_TRUE(
      d().waitFor([&] { return events().contains(QStringLiteral("REGISTER_eKYC_SUCCESS")); }));
  EXPECT_TRUE(eventTexts().last().contains(QStringLiteral(R"({"account_type": "phonenumber"})")));
}

// The main road: contract, final OTP, success, and the text the host receives.
TEST_F(Completion, ContractFinalOtpSuccessAndTheHostText) {
  reachConfirmation();
  const QString token = AppData::instance().getValue().value_or(QString());
  // The checks at the end look for the token's absence, and a very short token could turn up in
  // other text by chance.
  ASSERT_GE(token.size(), 8);
  // Both captures start before the contract link is tapped, so they cover the moment the address
  // with the token is built and loaded.
  Console::Capture console(true);
  QtMessages messages;

  tapLink(QStringLiteral("declarationContractText"), QStringLiteral("contract"));
  ASSERT_TRUE(d().waitForRoute(kContract));
  // The page of the service, told by its title (load states are unreliable offscreen).
  ASSERT_TRUE(d().waitFor(
      [&] {
        QQuickItem* web = d().find(QStringLiteral("contractWebView"));
        return web &&
               web->property("title").toString() == QStringLiteral("Giấy đăng ký kiêm hợp đồng");
      },
      60000))
      << "no contract page";
  EXPECT_EQ(requestsTo("/contract").size(), 1u);
  d().tap(item(QStringLiteral("contractAgree")));
  ASSERT_TRUE(d().waitForRoute(kConfirm));

  d().tap(item(QStringLiteral("confirmButton")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycOtp")));
  // The first and the final OTP share one route name; the type argument tells them apart.
  EXPECT_EQ(Navigator::instance().current()->args.value(QStringLiteral("type")).toString(),
            QStringLiteral("OTP_STEP_FOUR"));
  d().typeInto(item(QStringLiteral("otpBox1")), QStringLiteral("123456"));
  d().tap(item(QStringLiteral("otpContinue")));
  ASSERT_TRUE(d().waitForRoute(kSuccess));
  // The confirmation and the final OTP stay below the success page.
  const QStringList names = Navigator::instance().names();
  EXPECT_EQ(names.mid(names.size() - 3),
            (QStringList{kConfirm, QStringLiteral("EKycOtp"), kSuccess}));
  // The event must be in before the login button is tapped and the order of events is compared
  // below.
  ASSERT_TRUE(
      d().waitFor([&] { return events().contains(QStringLiteral("REGISTER_eKYC_SUCCESS")); }));

  tapScrolled(QStringLiteral("successLogin"));
  ASSERT_TRUE(d().waitFor([&] { return !successTexts().isEmpty(); }));
  // The host's text: the envelope with the account as a JSON text, in the model's key order.
  const QJsonObject host = QJsonDocument::fromJson(successTexts().first().toUtf8()).object();
  EXPECT_EQ(host.value(QStringLiteral("status")).toString(), QStringLiteral("SUCCESS"));
  // Parsed in two stages: data is a string inside the envelope, and that string is itself JSON.
  // The number comes from the sandbox, so it is compared with the row on screen and not with a
  // fixed text.
  const FinishResponseModel::Data account = FinishResponseModel::Data::fromJsonText(
      host.value(QStringLiteral("data")).toString().toStdString());
  EXPECT_FALSE(account.accountNumber.empty());
  EXPECT_TRUE(shownRows().contains(QStringLiteral("rowAccountNumber=") +
                                   QString::fromStdString(account.accountNumber)));
  EXPECT_TRUE(successTexts().first().contains(QStringLiteral(R"(\"code\":\"00\",\"message\")")));

  const QStringList sent = events();
  // Events of the earlier steps are cut off. If the first name was never sent, indexOf gives -1,
  // the whole list is kept and the comparison fails with all the events in view.
  const QStringList tail = sent.mid(sent.indexOf(QStringLiteral("REGISTER_eKYC_TNC_SUCCESS")));
  EXPECT_EQ(tail, (QStringList{QStringLiteral("REGISTER_eKYC_TNC_SUCCESS"),
                               QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"),
                               QStringLiteral("REGISTER_eKYC_SUCCESS")}));
  // A new applicant (not a bank customer) with an ordinary number of the sandbox.
  const QString successEvent = QStringLiteral("REGISTER_eKYC_SUCCESS ") +
                               QStringLiteral(R"({"dataArray": [{"cus_type": "yes"},)") +
                               QStringLiteral(R"({"account_type": "esodep"},{"transactionid": ")") +
                               QString::fromStdString(account.accountNumberTransactionId) +
                               QStringLiteral(R"("}]})");
  // The transaction id is taken from the host's text, so the event and the host must report the
  // same one.
  EXPECT_EQ(eventTexts().last(), successEvent);

  // The contract address carries the token: not on the console, in a Qt message or an event.
  EXPECT_FALSE(console.joined().contains(token));
  // Catches the address even where the token itself is written in another form, such as masked or
  // percent-encoded.
  EXPECT_FALSE(console.joined().contains(QStringLiteral("contract?token")));
  EXPECT_FALSE(messages.joined().contains(token));
  EXPECT_FALSE(eventTexts().join(QLatin1Char('\n')).contains(token));
}

}  // namespace
}  // namespace ekyc::testing
