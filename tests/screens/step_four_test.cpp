// Step four on screen against the sandbox: 4.1 with its address pickers and 4.2 with the card
// offers, the receiving place, the branch picker and the staff code.
#include "screen_fixture.h"

#include <QQuickItem>

#include "shell/run_context.h"
#include "helpers/host_bridge.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/view/services_screen.h"
#include "step_four_support.h"

namespace ekyc::testing {
namespace {

// Drives the step-four pages through taps and typed text, then checks what is drawn, what the
// step-four controller holds and which requests reached the sandbox. A test signs in with an ID
// number that picks the sandbox's record, opens 4.1 or 4.2 and waits for its lead before it
// touches a field. A reply that must come late or in another form is held or scripted before the
// page opens. Bodies are read back from the recorded requests, so a test sees what was sent and
// not just what was shown. The fake clock moves toasts and delays on.
const std::string kGetLead = "/user-api/lead-auth/private/api/get-lead";
const std::string kSubmit41 = "/user-api/lead-auth/private/api/additional/information";
const std::string kDao = "/user-api/lead-auth/private/api/daoInfo";
const std::string kLeadInfo = "/user-api/lead-auth/private/api/leadInfo";

class StepFourScreens : public StepFourOnScreen {};

TEST_F(StepFourScreens, BeforeTheLeadLoadsTheOverlayShowsAndContinueDoesNothing) {
  signIn("001099000001");
  // The hold has to stand before the push, because opening the page asks for the lead. Placed
  // later, the reply could slip through and the loading state would be gone before the checks
  // below.
  hold("GET", kGetLead);
  Navigator::instance().push(QStringLiteral("EKycStepFourPointOne"));
  ASSERT_TRUE(d().waitFor([] { return LoadingOverlay::instance().isVisible(); }));
  EXPECT_NE(d().find(QStringLiteral("addressLoading")), nullptr);
  EXPECT_FALSE(prop(QStringLiteral("genderMale"), "isChecked").toBool());
  EXPECT_FALSE(prop(QStringLiteral("genderFemale"), "isChecked").toBool());
  // The number before the tap is kept as a baseline, so the later check measures what this tap
  // added and nothing else.
  const std::size_t before = requestsTo(kSubmit41).size();
  tapOn(QStringLiteral("continueButton"));
  release("GET", kGetLead);
  // The controller's flag and the overlay are waited for separately: the flag says the lead was
  // taken in, the overlay going says that the page has finished with it.
  ASSERT_TRUE(d().waitFor([this] { return four()->isLoadedLeadInfo41(); }));
  // A submit from the tap would have been sent before the lead's answer came.
  EXPECT_EQ(requestsTo(kSubmit41).size(), before);
  ASSERT_TRUE(d().waitFor([] { return !LoadingOverlay::instance().isVisible(); }));
  // Both radios were empty while the lead was held, so the marked gender can only have come with
  // the reply.
  EXPECT_TRUE(prop(QStringLiteral("genderMale"), "isChecked").toBool());
  EXPECT_TRUE(prop(QStringLiteral("usPersonNo"), "isChecked").toBool());
}

TEST_F(StepFourScreens, APageClosedWhileItsLeadLoadsTakesItsOverlayAlong) {
  signIn("001099000001");
  hold("GET", kGetLead);
  // The id returned by the push is kept so that this very page can be closed while its request is
  // still open.
  const int id = Navigator::instance().push(QStringLiteral("EKycStepFourPointOne"));
  ASSERT_TRUE(d().waitFor([] { return LoadingOverlay::instance().isVisible(); }));
  Navigator::instance().close(id);
  ASSERT_TRUE(d().waitFor([] { return !LoadingOverlay::instance().isVisible(); }));
  // Its late answer does not hide the overlay of the page that follows.
  hold("GET", kLeadInfo);
  // Both pages share the one overlay. With the 4.2 lead held as well, the overlay now belongs to
  // 4.2 while the reply for the closed 4.1 is still on its way.
  Navigator::instance().push(QStringLiteral("EKycStepFourPointTwo"));
  ASSERT_TRUE(d().waitFor([] { return LoadingOverlay::instance().isVisible(); }));
  release("GET", kGetLead);
  // Waiting for the 4.1 flag proves that the late reply has been handled. Without it the next
  // check could pass just because the reply had not arrived yet.
  ASSERT_TRUE(d().waitFor([this] { return four()->isLoadedLeadInfo41(); }));
  EXPECT_TRUE(LoadingOverlay::instance().isVisible());
  release("GET", kLeadInfo);
  EXPECT_TRUE(d().waitFor([] { return !LoadingOverlay::instance().isVisible(); }));
}

TEST_F(StepFourScreens, AnEmptyGenderSelectsNothingAndTheSubmitAsksForIt) {
  signIn("001099000001");
  // The scripted reply must be in place before the page opens, since the page reads its lead then.
  script("GET", kGetLead, 200, leadWithoutGender());
  openPointOne();
  EXPECT_FALSE(prop(QStringLiteral("genderMale"), "isChecked").toBool());
  EXPECT_FALSE(prop(QStringLiteral("genderFemale"), "isChecked").toBool());
  // A missing gender is no error by itself: the message item does not exist until a submit asks
  // for the field.
  EXPECT_EQ(d().find(QStringLiteral("genderError")), nullptr);
  tapOn(QStringLiteral("continueButton"));
  ASSERT_TRUE(d().waitFor([this] { return !toasts().isEmpty(); }));
  EXPECT_EQ(toasts().last(), QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
  EXPECT_EQ(text(QStringLiteral("genderError")), QStringLiteral("Vui lòng nhập trường này"));
  EXPECT_TRUE(requestsTo(kSubmit41).empty());
  // A tap made while a toast is up merely closes the toast, so without this step the tap on the
  // gender would be swallowed.
  clock().advance(1200);  // the toast goes
  // Choosing clears the message.
  tapOn(QStringLiteral("genderFemale"));
  EXPECT_EQ(d().find(QStringLiteral("genderError")), nullptr);
  EXPECT_TRUE(prop(QStringLiteral("genderFemale"), "isChecked").toBool());
}

TEST_F(StepFourScreens, SameAddressHidesTheCurrentPickerAndSendsThePermanentOne) {
  signIn("001099000001");
  openPointOne();
  // This applicant's lead has the box ticked, so the picker for the current address is not created
  // at all and a search for it gives null.
  EXPECT_TRUE(four()->usePermantAddressAsCurrentAddress());
  EXPECT_EQ(d().find(QStringLiteral("currentCity")), nullptr);
  EXPECT_EQ(selectorText(QStringLiteral("permanentWard")), QStringLiteral("Phường Phúc Xá"));
  fillField(QStringLiteral("permanentStreet"), QStringLiteral("3 Hàng Bè"));
  tapOn(QStringLiteral("continueButton"));
  openedPointTwo();
  const auto sent = requestsTo(kSubmit41);
  // The count is asserted before the first element is read, as an empty list would have no element
  // 0.
  ASSERT_EQ(sent.size(), 1u);
  // The recorded body is a string inside the request's own JSON, so it needs a second parse before
  // its fields can be compared.
  const Json body = Json::parse(sent[0]["body"].get<std::string>());
  EXPECT_EQ(body["isUseCurAddress"], true);
  EXPECT_EQ(body["residentialAddress"], "3 Hàng Bè");
  EXPECT_EQ(body["currentAddress"], "3 Hàng Bè");
  // Each level is compared twice, as code and as name. For "Ward" the keys are currentWardCode
  // against residentialWardCode, then currentWard against residentialWard.
  for (const char* level : {"Province", "District", "Ward"}) {
    EXPECT_EQ(body[std::string("current") + level + "Code"],
              body[std::string("residential") + level + "Code"])
        << level;
    EXPECT_EQ(body[std::string("current") + level], body[std::string("residential") + level])
        << level;
  }
  EXPECT_EQ(body["uses"], "SALARY");
}

TEST_F(StepFourScreens, UntickingShowsTheLeadsCurrentAddressAndTickingAgainKeepsIt) {
  signIn("001099000002");
  openPointOne();
  // The lead's own current address (Bình Thạnh), shown at once.
  EXPECT_FALSE(four()->usePermantAddressAsCurrentAddress());
  EXPECT_EQ(selectorText(QStringLiteral("currentDistrict")), QStringLiteral("Quận Bình Thạnh"));
  // Its purpose is "": the first entry shows while "" is kept.
  EXPECT_EQ(prop(QStringLiteral("usesDropDown"), "selectedIndex").toInt(), 0);

  // Another ward is picked first. If ticking and unticking reloaded the lead's address, the ward
  // would fall back to the lead's and the comparison below would show it.
  pick(QStringLiteral("currentWard"), QStringLiteral("76502"));
  const QString ward = selectorText(QStringLiteral("currentWard"));
  // The box starts unticked for this applicant: the first tap ticks it and removes the picker, the
  // second unticks it and builds the picker again from the values that were kept.
  tapOn(QStringLiteral("sameAddressBox"));
  EXPECT_EQ(d().find(QStringLiteral("currentCity")), nullptr);
  tapOn(QStringLiteral("sameAddressBox"));
  ASSERT_NE(d().find(QStringLiteral("currentCity")), nullptr);
  EXPECT_EQ(selectorText(QStringLiteral("currentWard")), ward);
  EXPECT_EQ(selectorText(QStringLiteral("currentDistrict")), QStringLiteral("Quận Bình Thạnh"));

  tapOn(QStringLiteral("continueButton"));
  ASSERT_TRUE(d().waitFor([this] { return requestsTo(kSubmit41).size() == 1; }));
  const Json body = Json::parse(requestsTo(kSubmit41)[0]["body"].get<std::string>());
  EXPECT_EQ(body["isUseCurAddress"], false);
  // The two ward codes differ, 76502 picked for the current address and 76003 for the permanent
  // one, so a mix-up of the two addresses cannot go unseen.
  EXPECT_EQ(body["currentWardCode"], "76502");
  EXPECT_EQ(body["currentAddress"], "208 Nguyễn Hữu Cảnh");
  EXPECT_EQ(body["residentialWardCode"], "76003");
  // The drop-down showed its first entry, yet the empty purpose is sent: what is displayed by
  // default must not be written into the request.
  EXPECT_EQ(body["uses"], "");
}

TEST_F(StepFourScreens, AnEmptyStreetShowsItsMessageOnLeavingUntilTypedAgain) {
  signIn("001099000001");
  openPointOne();
  fillField(QStringLiteral("permanentStreet"), QString());
  // The message depends on losing the focus, so the field has to be left after emptying it. The
  // same holds below for the message to go.
  leaveField();
  EXPECT_EQ(text(QStringLiteral("permanentStreetError")),
            QStringLiteral("Vui lòng nhập trường này"));
  fillField(QStringLiteral("permanentStreet"), QStringLiteral("5"));
  leaveField();
  EXPECT_EQ(d().find(QStringLiteral("permanentStreetError")), nullptr);
}

TEST_F(StepFourScreens, TheSearchableListFindsNamesTypedWithoutMarks) {
  signIn("001099000001");
  openPointOne();
  tapOn(QStringLiteral("permanentCity"));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycSearchableList")));
  d().typeInto(item(QStringLiteral("searchField")), QStringLiteral("ha noi"));
  // The list is laid out after the typing so that the rows read next are those of the filtered
  // list.
  d().layOut();
  QStringList shown;
  for (QQuickItem* row : d().findAll(QStringLiteral("entryName")))
    shown << row->property("text").toString();
  EXPECT_EQ(shown, QStringList{QStringLiteral("Thành phố Hà Nội")});
  // The back row answers nothing: the picker keeps its province.
  tapOn(QStringLiteral("searchableListBack"));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointOne")));
  EXPECT_EQ(selectorText(QStringLiteral("permanentCity")), QStringLiteral("Thành phố Hà Nội"));
}

// The host hears the step's back events; the back controls replace the screen they are on.
TEST_F(StepFourScreens, BackReplacesEachScreenWithTheOneBeforeAndTellsTheHost) {
  QStringList events;
  // The handler in place is kept and called from the new one, so the screens still get their
  // answers while the event names are copied. The list is captured by reference and lives in this
  // test, which is why the old handler is put back before the end.
  const auto host = HostBridge::handler();
  HostBridge::setHandler(std::make_shared<FunctionHostHandler>(
      [&events, host](const QString& channel, const QString& method, const QJsonValue& args,
                      std::function<void(HostReply)> reply) {
        if (channel == QLatin1String("event")) events << method;
        host->call(channel, method, args, std::move(reply));
      }));
  signIn("001099000001");
  // 4.2 is opened without 4.1 below it. Going back can therefore not be a plain pop; 4.1 has to be
  // put in its place.
  openPointTwo();
  tapOn(QStringLiteral("stepFourPointTwoBack"));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointOne")));
  // Three names and no 4.2 among them show a replacement: a push would have left four.
  EXPECT_EQ(Navigator::instance().names(),
            (QStringList{QStringLiteral("step_one/EKycStepOne"), QStringLiteral("EKycStepTwo"),
                         QStringLiteral("EKycStepFourPointOne")}));
  QQuickItem* page = item(QStringLiteral("stepFourPointOnePage"));
  // The new 4.1 loads its own lead, and the back arrow is tapped once the page reports that it is
  // loaded.
  ASSERT_TRUE(d().waitFor([page] { return page->property("loaded").toBool(); }));
  tapOn(QStringLiteral("backArrow"));
  EXPECT_EQ(Navigator::instance().names().last(), QStringLiteral("EKycStepThreeLiveness"));
  HostBridge::setHandler(host);
  EXPECT_TRUE(events.contains(QStringLiteral("REGISTER_eKYC_VAS_BACK")));
  EXPECT_TRUE(events.contains(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK")));
}

// Amounts are grouped from the right, so 1500000 gives "1 500 000". A fraction is rounded to whole
// units first: 1234567.6 becomes 1 234 568. Zero and an empty amount both read as free of charge,
// and then the currency is left out.
TEST(StepFourFeeText, GroupsOfThreeWithSpacesAndTheCurrency) {
  struct Case {
    const char* amount;
    const char* currency;
    const char* shown;
  } cases[] = {{"1500000", "VND", "1 500 000 VND"},
               {"50000", "VND", "50 000 VND"},
               {"999", "USD", "999 USD"},
               {"1234567.6", "VND", "1 234 568 VND"},
               {"0", "VND", "Miễn phí"},
               {"", "VND", "Miễn phí"}};
  for (const Case& c : cases)
    EXPECT_EQ(ServicesScreen::feeText(QString::fromUtf8(c.amount), QString::fromUtf8(c.currency)),
              QString::fromUtf8(c.shown))
        << c.amount;
}

// ---- 4.2

TEST_F(StepFourScreens, OneOfferIsShownUntilTheCardIsDeclined) {
  signIn("001099000002");
  openPointTwo();
  EXPECT_EQ(text(QStringLiteral("singleCardTitle")),
            QStringLiteral("Thẻ ghi nợ quốc tế Halvora LUMO"));
  EXPECT_EQ(d().find(QStringLiteral("multipleCards")), nullptr);
  // Its picture comes from the sandbox over HTTPS.
  QQuickItem* picture = d().find(QStringLiteral("cardPicture"));
  ASSERT_NE(picture, nullptr);
  // Status 1 is Image.Ready, reached when the picture has been fetched and decoded. On a failure
  // the source address is printed.
  ASSERT_TRUE(d().waitFor([picture] { return picture->property("status").toInt() == 1; }))
      << picture->property("source").toString().toStdString();

  // Declining empties the card code and removes all that belongs to a card, but the branch picker
  // stays, because a branch is still asked for.
  tapOn(QStringLiteral("openCardNo"));
  EXPECT_EQ(four()->fourPointTwoRequestModel()->cardRegister, "");
  EXPECT_EQ(four()->fourPointTwoRequestModel()->isRegisterCard, false);
  for (const char* gone : {"singleCard", "openVirtualCard", "nameInCardLine", "receiveAtRow"})
    EXPECT_EQ(d().find(QString::fromLatin1(gone)), nullptr) << gone;
  EXPECT_NE(d().find(QStringLiteral("branchCity")), nullptr);

  // The single offer is taken again by itself when the card is wanted once more; nobody has to tap
  // it.
  tapOn(QStringLiteral("openCardYes"));
  EXPECT_EQ(four()->fourPointTwoRequestModel()->cardRegister, "LUMO_DEBIT");
  EXPECT_NE(d().find(QStringLiteral("singleCard")), nullptr);
}

TEST_F(StepFourScreens, SeveralOffersAskForOneAndRememberTheChoice) {
  signIn("001099000001");
  // The offers first, then the lead, which names no card: none is marked.
  hold("GET", kLeadInfo);
  Navigator::instance().push(QStringLiteral("EKycStepFourPointTwo"));
  // The wait for three offers while the lead is held fixes the order of the two replies, which
  // would otherwise be left to chance.
  ASSERT_TRUE(d().waitFor([this] { return four()->cards().size() == 3; }));
  release("GET", kLeadInfo);
  openedPointTwo();
  ASSERT_NE(d().find(QStringLiteral("multipleCards")), nullptr);
  EXPECT_EQ(d().findAll(QStringLiteral("cardRadio")).size(), 3);
  // No online-banking user name yet: the phone number stands, not editable.
  EXPECT_EQ(inputOf(QStringLiteral("userNameField"))->property("text").toString(),
            QStringLiteral("0900000001"));
  EXPECT_FALSE(item(QStringLiteral("userNameField"))->property("enabled").toBool());
  EXPECT_EQ(four()->fourPointTwoRequestModel()->cardRegister, "");
  for (const char* card : {"card_LUMO_DEBIT", "card_PLATINUM_DEBIT", "card_NAPAS_DEBIT"})
    EXPECT_FALSE(item(QString::fromLatin1(card))->property("chosen").toBool()) << card;
  // A card wanted and none chosen: the dialog asks for one.
  tapOn(QStringLiteral("openCardYes"));
  // Other fields are incomplete too, so a toast comes up first. The dialog becomes the current
  // route after the toast has gone, hence the clock step before the wait.
  tapOn(QStringLiteral("continueButton"));
  clock().advance(1200);  // the toast of the other messages goes
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("alert_dialog_choose_card")));
  EXPECT_EQ(
      Navigator::instance().current()->args.value(QStringLiteral("paragraphs")).toStringList(),
      QStringList{QStringLiteral("Vui lòng chọn một loại thẻ")});
  d().tap(item(QStringLiteral("dialogButton0")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepFourPointTwo")));
  tapOn(QStringLiteral("card_PLATINUM_DEBIT"));
  // The model holds one code, and the marks of the cards follow it: choosing one leaves the others
  // unmarked.
  EXPECT_EQ(four()->fourPointTwoRequestModel()->cardRegister, "PLATINUM_DEBIT");
  QQuickItem* platinum = d().find(QStringLiteral("card_PLATINUM_DEBIT"));
  ASSERT_NE(platinum, nullptr);
  EXPECT_TRUE(platinum->property("chosen").toBool());
  EXPECT_FALSE(item(QStringLiteral("card_LUMO_DEBIT"))->property("chosen").toBool());
}

TEST_F(StepFourScreens, ReceivingAtTheBranchShowsOnlyTheBranchPicker) {
  signIn("001099000002");
  openPointTwo();
  // Delivery at home adds an address picker beside the branch picker; going back to the branch
  // removes the first and keeps the second.
  tapOn(QStringLiteral("receiveAtHome"));
  EXPECT_NE(d().find(QStringLiteral("homeCity")), nullptr);
  EXPECT_NE(d().find(QStringLiteral("branchCity")), nullptr);
  tapOn(QStringLiteral("receiveAtBranch"));
  EXPECT_EQ(d().find(QStringLiteral("homeCity")), nullptr);
  EXPECT_NE(d().find(QStringLiteral("branchCity")), nullptr);
  EXPECT_EQ(four()->fourPointTwoRequestModel()->isReceiveAtHome, false);
}

TEST_F(StepFourScreens, ANewBranchProvinceClearsDistrictAndBranch) {
  signIn("001099000001");
  openPointTwo();
  // A branch must be set from the start, or the check that it is cleared would prove nothing.
  ASSERT_FALSE(four()->fourPointTwoRequestModel()->receiveCardBranchCode.empty());
  pick(QStringLiteral("branchCity"), QStringLiteral("48"));
  EXPECT_EQ(selectorText(QStringLiteral("branchDistrict")), QStringLiteral("Chọn ..."));
  EXPECT_EQ(selectorText(QStringLiteral("branchBranch")), QStringLiteral("Chọn ..."));
  // The reference is taken after the pick, so these are the model's values once the new province
  // has been applied.
  const auto& m = *four()->fourPointTwoRequestModel();
  EXPECT_EQ(m.receiveCardBranchProvinceCode, "48");
  EXPECT_EQ(m.receiveCardBranchDistrictCode, "");
  EXPECT_EQ(m.receiveCardBranchCode, "");
  EXPECT_EQ(m.receiveCardBranchAddress, "");
  tapOn(QStringLiteral("continueButton"));
  EXPECT_EQ(text(QStringLiteral("branchBranchError")), QStringLiteral("Vui lòng nhập trường này"));
  clock().advance(1200);  // the toast goes
  // A branch again: its address shows and the message goes.
  pick(QStringLiteral("branchBranch"), QStringLiteral("HV484921"));
  EXPECT_EQ(text(QStringLiteral("branchBranchError")), QString());
  EXPECT_FALSE(text(QStringLiteral("branchAddress")).isEmpty());
  EXPECT_EQ(four()->fourPointTwoRequestModel()->receiveCardBranchCode, "HV484921");
}

TEST_F(StepFourScreens, TheStaffCodeIsLookedUpOnce700msAfterTheLastFocusLoss) {
  signIn("001099000001");
  openPointTwo();
  const std::size_t before = requestsTo(kDao).size();
  fillField(QStringLiteral("daoField"), QStringLiteral("1234"));
  leaveField();
  // The first loss of focus starts the wait, and 400 ms of it pass. Focusing and leaving again
  // starts it anew: after 699 ms more, 1099 in all since the first loss, nothing has been sent.
  // One further millisecond completes 700 after the second loss and sends a single lookup.
  clock().advance(400);
  d().tap(inputOf(QStringLiteral("daoField")));
  leaveField();
  clock().advance(699);
  d().layOut();
  EXPECT_EQ(requestsTo(kDao).size(), before);
  clock().advance(1);
  ASSERT_TRUE(
      d().waitFor([this] { return four()->daoName() == QStringLiteral("Nguyễn Thị Hồng Nhung"); }));
  const auto lookups = requestsTo(kDao);
  ASSERT_EQ(lookups.size(), before + 1);
  EXPECT_NE(lookups.back().dump().find("1234"), std::string::npos);
  EXPECT_EQ(text(QStringLiteral("daoName")), QStringLiteral("Nguyễn Thị Hồng Nhung"));
}

}  // namespace
}  // namespace ekyc::testing
