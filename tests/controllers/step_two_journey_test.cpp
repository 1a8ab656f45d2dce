// Step two against the sandbox: phone-number hold, special-number search with its length
// groups and tabs, the hold of a row with its paid flag, the release, and navigateStep.
#include "journey_fixture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "shell/run_context.h"
#include "helpers/navigator.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/view/step_two_screen.h"

namespace ekyc::testing {
namespace {

// These have no leading slash, as requestsTo() and lastBodyTo() are given them; script() is given
// the path with one, so the scripted test below adds it.
const char* kSearch = "user-api/lead-auth/private/api/search/special-account";
const char* kSelect = "user-api/lead-auth/private/api/select/special-account";
const char* kRelease = "user-api/lead-auth/private/api/un-selected/special-account";

// The expected text of an event, compared character for character, spaces included. For example,
// events("esodep", "3-6") gives {"dataArray": [{"account_type": "esodep"},{"account_length":
// "3-6"}]}. Both values go into one arg() call, so a placeholder inside the first would not be
// filled by the second.
QString events(const char* accountType, const char* length) {
  return QStringLiteral(
             "{\"dataArray\": [{\"account_type\": \"%1\"},{\"account_length\": \"%2\"}]}")
      .arg(QString::fromUtf8(accountType), QString::fromUtf8(length));
}

// The tests drive stepTwo directly and read the results from its lists, the recorded events and
// pushes, and the requests the sandbox received.
class StepTwoJourney : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    signIn(QStringLiteral("0900000001"), QStringLiteral("001099000001"));
    // With an empty last step, a successful hold leads on to EKycStepThree, as the first row of
    // the navigateStep table shows.
    stepTwo.setLastStep(QString());
    stepTwo.initTailNumberTypeDropDownButtonList();
    screen = Navigator::instance().current()->id;
    // Cleared last, so whatever signing in reported or pushed does not count in the tests.
    m_events.clear();
    m_pushed.clear();
  }
  // The type must be chosen before the search: with the one SetUp() leaves, searchSpecialAccount()
  // holds the applicant's phone number and sends no search at all.
  void searchTail(const QString& digits) {
    stepTwo.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
    stepTwo.onTailNumberChanged(digits);
    run(stepTwo.searchSpecialAccount(screen));
  }
  QStringList tabNames() const {
    QStringList out;
    for (const auto& t : stepTwo.lstEKycStepTwoSelectButtonModel()) out << t.name;
    return out;
  }
  // The list holds the rows of all groups at once, and the chosen tab only says which length to
  // show. This applies that filter and returns one entry per visible row, so the result gives both
  // the length and the number of rows.
  QList<int> visibleLengths() const {
    QList<int> out;
    for (const auto& row : stepTwo.lstEKycAccountListModel()) {
      if (row.accountLength == stepTwo.getCurrentSelectedAccountLength())
        out << int(row.accountLength);
    }
    return out;
  }
  EKycStepTwoNotifier stepTwo{RunContext::current().session()};
  int screen = 0;
};

TEST_F(StepTwoJourney, PhoneNumberChoiceHoldsThePhoneWithoutSearching) {
  run(stepTwo.searchSpecialAccount(screen));
  EXPECT_TRUE(requestsTo(kSearch).empty());
  // Comparing the dumps checks the whole body, so an extra member fails as well as a wrong one.
  EXPECT_EQ(lastBodyTo(kSelect).dump(),
            Json({{"accountNumber", "0900000001"}, {"isPhone", true}}).dump());
  EXPECT_EQ(eventNames(), (QStringList{QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT"),
                                       QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ")}));
  // Both events carry the length 10, the number of digits in 0900000001, but they name the account
  // type differently.
  EXPECT_EQ(m_events[0].text, events("lucky_account", "10"));
  EXPECT_EQ(m_events[1].text, events("Phonenumber", "10"));
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThree"));
  EXPECT_FALSE(stepTwo.isLoading());
}

TEST_F(StepTwoJourney, SearchBuildsOneTabPerNonEmptyGroupAndTabsFilterTheRows) {
  searchTail(QStringLiteral("1234"));  // range 3-6; no number of length 3 ends with 4 digits
  EXPECT_EQ(lastBodyTo(kSearch).dump(),
            Json({{"range", "3-6"}, {"suffix", "1234"}, {"isPhone", false}}).dump());
  EXPECT_EQ(m_events[0].text, events("lucky_account", "3-6"));
  EXPECT_EQ(m_events[1].text, events("esodep", "3-6"));
  EXPECT_EQ(tabNames(), (QStringList{QStringLiteral("TK 4 ký tự"), QStringLiteral("TK 5 ký tự"),
                                     QStringLiteral("TK 6 ký tự")}));
  // Tab ids count from 0, so the third tab has id 2, while its value is the length it selects, 6.
  EXPECT_EQ(stepTwo.lstEKycStepTwoSelectButtonModel().at(2).id, 2);
  EXPECT_EQ(stepTwo.lstEKycStepTwoSelectButtonModel().at(2).value, QStringLiteral("6"));
  EXPECT_EQ(stepTwo.selectedEKycStepTwoSelectButtonIndex(), 0);
  EXPECT_EQ(visibleLengths(), (QList<int>{4}));  // "1234" itself only: one offer of length 4
  stepTwo.setSelectedEKycStepTwoSelectButtonIndex(2);
  EXPECT_EQ(visibleLengths(), (QList<int>{6, 6, 6}));
  // Choosing a tab does not shrink the list: all seven rows stay, of which one shows under the
  // first tab and three under the third.
  EXPECT_EQ(stepTwo.lstEKycAccountListModel().size(), 7);

  // A search without numbers keeps the chosen tab index but shows nothing.
  searchTail(QStringLiteral("0000"));
  EXPECT_TRUE(stepTwo.lstEKycStepTwoSelectButtonModel().isEmpty());
  EXPECT_TRUE(stepTwo.lstEKycAccountListModel().isEmpty());
  EXPECT_EQ(stepTwo.selectedEKycStepTwoSelectButtonIndex(), 2);
  // Index 2 now points past the end of an empty tab list, so the selected length must fall back to
  // 0 rather than be read from a tab.
  EXPECT_EQ(stepTwo.getCurrentSelectedAccountLength(), 0);
}

// The screen's C++ part starts the search for QML; nothing awaits it, and it runs to its end.
TEST_F(StepTwoJourney, SearchStartedFromQmlRunsToItsEnd) {
  // The screen works on the notifier of the run context, not on the fixture's stepTwo, so the
  // outcome has to be read from this one.
  EKycStepTwoNotifier& live = *RunContext::current().stepTwo();
  StepTwoScreen screen;
  QQmlEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("screen"), &screen);
  QQmlComponent component(&engine);
  component.setData(
      "import QtQml\nQtObject { function search() { screen.opened(''); screen.chooseTailNumber(); "
      "screen.tailNumberEdited('1234'); screen.search(0) } }",
      QUrl());
  // Declared after the engine and the component, so the object is destroyed before both of them.
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  QMetaObject::invokeMethod(object.get(), "search");
  EXPECT_TRUE(live.isLoading());  // the request is in flight; nothing waits for it
  // The QML call hands back no task to run, so the loading flag is what tells that the search has
  // ended.
  EXPECT_TRUE(waitUntil([&] { return !live.isLoading(); }));
  EXPECT_EQ(live.lstEKycStepTwoSelectButtonModel().size(), 3);
}

// The scripted reply shows that a group's length comes from its key and not from its numbers: each
// item is "868", three digits long, yet those under "vip5" count as length 5. The null "vip4" gets
// no tab.
TEST_F(StepTwoJourney, GroupLabelsFollowTheListKeys) {
  const Json item = {{"account", "868"}, {"onlineFeeAmount", "0"}, {"offlineFeeAmount", "0"}};
  const Json reply = {
      {"status", "SUCCESS"},
      {"code", "SUCCESS"},
      {"message", ""},
      {"path", "/x"},
      {"requestId", "r"},
      {"data", {{"vip3", {item}}, {"vip5", {item, item}}, {"vip9", {item}}, {"vip4", nullptr}}}};
  script("POST", std::string("/") + kSearch, 200, reply.dump());
  searchTail(QStringLiteral(""));
  // Without digits the suffix is still sent, as an empty string, and not left out.
  EXPECT_EQ(lastBodyTo(kSearch)["suffix"], "");
  EXPECT_EQ(tabNames(), (QStringList{QStringLiteral("TK 3 - 4 ký tự"), QStringLiteral("TK 5 ký tự"),
                                     QStringLiteral("TK 9 ký tự")}));
  // The label covers lengths 3 and 4, but the value used for filtering is 3 alone.
  EXPECT_EQ(stepTwo.lstEKycStepTwoSelectButtonModel().at(0).value, QStringLiteral("3"));
  // Ids number the tabs that are shown, so "vip5" follows "vip3" directly although "vip4" lies
  // between them in the reply.
  EXPECT_EQ(stepTwo.lstEKycStepTwoSelectButtonModel().at(1).id, 1);
  EXPECT_EQ(visibleLengths(), (QList<int>{3}));
  stepTwo.setSelectedEKycStepTwoSelectButtonIndex(1);
  EXPECT_EQ(visibleLengths(), (QList<int>{5, 5}));
}

// The suffix 4444 makes the sandbox refuse the search. The two search events belong to a
// successful reply, so none may be recorded, and the loading flag must drop on this path too.
TEST_F(StepTwoJourney, RefusedSearchLeavesNoRowsAndNoEvent) {
  searchTail(QStringLiteral("4444"));
  EXPECT_TRUE(stepTwo.lstEKycAccountListModel().isEmpty());
  EXPECT_TRUE(m_events.empty());
  EXPECT_FALSE(stepTwo.isLoading());
  EXPECT_EQ(toastMessages(true),
            QStringList{QStringLiteral("Hệ thống tra cứu số đẹp đang bận, vui lòng thử lại sau")});
}

TEST_F(StepTwoJourney, HoldingARowReportsWhetherItIsPaid) {
  searchTail(QStringLiteral("1234567"));  // range 7-9
  // Two rows at least, as the loop needs one free number and one with a fee.
  ASSERT_GE(stepTwo.lstEKycAccountListModel().size(), 2);
  struct Row {
    const char* fee;
    const char* paid;
  };
  for (const Row& row : {Row{"0", "no"}, Row{"2000000", "yes"}}) {
    const auto& rows = stepTwo.lstEKycAccountListModel();
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.fee == row.fee; });
    ASSERT_NE(found, rows.end()) << row.fee;
    // Copied, because the hold ends by emptying the list that found points into.
    const EKycAccountListModel chosen = *found;
    m_events.clear();
    m_pushed.clear();
    // A hold in the previous round moved the flow on; starting from an empty last step again makes
    // each round lead to EKycStepThree.
    stepTwo.setLastStep(QString());
    run(stepTwo.selectSpecialAccount(screen, chosen));
    EXPECT_EQ(lastBodyTo(kSelect).dump(),
              Json({{"accountNumber", chosen.accountNumber}, {"isPhone", false}}).dump());
    EXPECT_EQ(eventNames(), QStringList{QStringLiteral("REGISTER_ESODEP_CHOOSE_ACCOUNT")});
    EXPECT_EQ(m_events[0].text, QStringLiteral("{\"dataArray\": [{\"luckyaccount_paid\": \"%1\"}]}")
                                    .arg(QString::fromLatin1(row.paid)));
    EXPECT_EQ(pushedNamed(QStringLiteral("EKycStepThree")).size(), 1u);
    EXPECT_TRUE(stepTwo.selectingAccountNumber().isEmpty());
    EXPECT_TRUE(stepTwo.lstEKycAccountListModel().isEmpty());  // navigateStep cleared the step
    // The hold emptied the list, so the next round needs a new search to find its row. The events
    // of this search are cleared at the top of the loop.
    searchTail(QStringLiteral("1234567"));
  }
}

// A fee that cannot be read as a number must not block the hold: the choice event is still
// reported, for an empty fee and for "n/a" alike.
TEST_F(StepTwoJourney, FeeThatIsNotANumberStillLetsTheApplicantOn) {
  stepTwo.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
  for (const char* fee : {"", "n/a"}) {
    m_events.clear();
    EKycAccountListModel row;
    row.accountNumber = "8881234567";
    row.fee = fee;
    row.accountLength = 10;
    run(stepTwo.selectSpecialAccount(screen, row));
    stepTwo.setSpecialNumberType(
        QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));  // cleared by the step change
    ASSERT_EQ(eventNames(), QStringList{QStringLiteral("REGISTER_ESODEP_CHOOSE_ACCOUNT")}) << fee;
  }
}

// The sandbox refuses this number as taken. The applicant then sees the reason, stays on step two
// without an event, and the number being selected is cleared so that another can be chosen.
TEST_F(StepTwoJourney, TakenNumberIsNotHeld) {
  EKycAccountListModel row;
  stepTwo.setSpecialNumberType(QString::fromLatin1(EKycStepTwoNotifier::kTypeTailNumber));
  row.accountNumber = "8888888813";
  row.fee = "0";
  run(stepTwo.selectSpecialAccount(screen, row));
  EXPECT_TRUE(m_events.empty());
  EXPECT_TRUE(pushedNamed(QStringLiteral("EKycStepThree")).empty());
  EXPECT_EQ(toastMessages(true),
            QStringList{QStringLiteral(
                "Số tài khoản đã có khách hàng khác lựa chọn, vui lòng chọn số khác")});
  EXPECT_TRUE(stepTwo.selectingAccountNumber().isEmpty());
}

// The release clears the typed digits and then moves on by the last step. The last step itself
// must survive, and each row ends in exactly one push: the next page, or a toast when the table
// has none.
TEST_F(StepTwoJourney, NavigateStepTableAfterARelease) {
  struct Row {
    const char* lastStep;
    const char* next;  // "" for none
  };
  const Row rows[] = {{"", "EKycStepThree"},
                      {"1-1", "EKycStepTwo"},
                      {"2-0", "EKycStepThree"},
                      {"3-0", "EKycStepThree"},
                      {"3-1", "EKycStepThree"},
                      {"3-2", "EKycStepThree"},
                      {"3-3", "EKycStepFourPointOne"},
                      {"4-1", "EKycStepFourPointTwo"},
                      {"4-2", "EKycStepFourPointTwo"},
                      {"3-4", ""},
                      {"4-3", ""},
                      {"5", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.lastStep);
    m_events.clear();
    m_pushed.clear();
    stepTwo.setLastStep(QString::fromLatin1(row.lastStep));
    // Gives the release something to clear; otherwise the empty tail number checked below would
    // prove nothing.
    stepTwo.onTailNumberChanged(QStringLiteral("123"));
    run(stepTwo.uselectedSpecialAccount(screen));
    EXPECT_FALSE(stepTwo.isLoadingUnselectedAccount());
    ASSERT_EQ(eventNames(), (QStringList{QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT"),
                                         QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ")}));
    // A released number counts as a normal account without a length, so both events carry the same
    // text here.
    EXPECT_EQ(m_events[0].text, events("normal_account", ""));
    EXPECT_EQ(m_events[1].text, events("normal_account", ""));
    EXPECT_TRUE(stepTwo.tailNumber().isEmpty());
    EXPECT_EQ(stepTwo.lastStep(), QString::fromLatin1(row.lastStep));
    // Tests the first character: the empty string stands for a step with no next page.
    if (*row.next) {
      ASSERT_EQ(m_pushed.size(), 1u);
      EXPECT_EQ(m_pushed[0].name, QString::fromLatin1(row.next));
      if (m_pushed[0].name == QLatin1String("EKycStepTwo")) {
        // The page is opened again with an empty last step. Passing "1-1" on would lead from step
        // two back to step two, as this table shows.
        EXPECT_EQ(m_pushed[0].args.value(QStringLiteral("lastStep")).toString(), QString());
      }
    } else {
      // The stop is said on screen: the generic text as an error toast, and nothing else.
      ASSERT_EQ(m_pushed.size(), 1u);
      // Toasts are recorded among the pushes under the name "toast", so the count of one also
      // proves that no page was opened.
      EXPECT_EQ(m_pushed[0].name, QStringLiteral("toast"));
      EXPECT_EQ(m_pushed[0].args.value(QStringLiteral("message")).toString(),
                QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
    }
    // The default "?" makes a journal entry without a body fail, instead of passing for an empty
    // one.
    EXPECT_EQ(requestsTo(kRelease).back().value("body", std::string("?")), "");
  }
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

TEST_F(StepTwoJourney, AControllerGoneBeforeItsReplyLeavesTheReplyUnhandled) {
  auto* gone = new EKycStepTwoNotifier(RunContext::current().session());
  // A QCoro task starts running when it is called, not when it is awaited, so the request is under
  // way and the loading flag is set before run() is reached.
  QCoro::Task<> release = gone->uselectedSpecialAccount(screen);
  ASSERT_TRUE(gone->isLoadingUnselectedAccount());
  delete gone;  // the request is on its way; nothing of the controller may be touched now
  // The reply arrives while the task runs here, after the notifier is gone. The coroutine must
  // still finish, without reporting an event or pushing a page. The task is moved because it
  // cannot be copied.
  run(std::move(release));
  // The release did reach the service once; only the handling of its reply is dropped.
  EXPECT_EQ(requestsTo(kRelease).size(), 1u);
  EXPECT_TRUE(m_events.empty());
  EXPECT_TRUE(m_pushed.empty());
}

}  // namespace
}  // namespace ekyc::testing
