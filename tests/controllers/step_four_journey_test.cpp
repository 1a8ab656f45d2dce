// Step four against the sandbox: both loads and their prefill rules, the card offers and their
// race with the lead, the staff-code lookup, both validations, both submits, the final OTP
// request and the success event.
#include "shell/run_context.h"
#include "journey_fixture.h"

#include <functional>

#include "apis/models/address.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc::testing {
namespace {

const char* kDao = "user-api/lead-auth/private/api/daoInfo";
const char* kSubmit41 = "user-api/lead-auth/private/api/additional/information";
const char* kSubmit42 = "user-api/lead-auth/private/api/stepFourSubmit";

class StepFourJourney : public Journey {
 protected:
  // The phone number is fixed and the ID number picks the lead. The recorded events and pushed
  // routes are cleared after the sign-in, so later checks see only step four; recorded requests
  // are kept.
  void start(const char* pid) {
    signIn(QStringLiteral("0900000001"), QString::fromLatin1(pid));
    m_events.clear();
    m_pushed.clear();
  }
  // A member is built with the fixture object, before gtest calls SetUp, and takes the session
  // that is current then. The prefill tests make their own notifier for each row instead, so
  // nothing loaded for one lead is seen by the next.
  EKycStepFourNotifier four{RunContext::current().session()};
};

TEST_F(StepFourJourney, PersonalDetailsPrefill) {
  struct Row {
    const char* pid;
    bool useCur;
    // Index and text describe the same choice: 1 goes with "SALARY", 2 with "NATIONAL_PAYMENT",
    // and 0 with an empty text for a lead without a purpose.
    int usesIndex;
    const char* uses;
    const char* currentWardCode;
  };
  for (const Row& row :
       {Row{"001099000001", true, 1, "SALARY", "00101"}, Row{"001099000002", false, 0, "", "76517"},
        Row{"001099000003", true, 2, "NATIONAL_PAYMENT", "49304"}}) {
    SCOPED_TRACE(row.pid);
    TearDown();
    SetUp();
    start(row.pid);
    EKycStepFourNotifier fresh{RunContext::current().session()};
    run(fresh.loadLeadInfo41());
    ASSERT_TRUE(fresh.isLoadedLeadInfo41());
    // The two loads are tracked separately: loading 4.1 must not make 4.2 count as loaded.
    EXPECT_FALSE(fresh.isLoadedLeadInfo42());
    EXPECT_EQ(fresh.usePermantAddressAsCurrentAddress(), row.useCur);
    EXPECT_EQ(fresh.selectedUsesIndex(), row.usesIndex);
    // The model is optional and is filled by the load, so its presence is asserted before the
    // reference is taken.
    ASSERT_TRUE(fresh.fourPointOneRequestModel());
    const auto& m = *fresh.fourPointOneRequestModel();
    EXPECT_EQ(m.uses, row.uses);
    EXPECT_EQ(m.isUseCurAddress, row.useCur);
    EXPECT_FALSE(m.isUSCitizen);
    EXPECT_EQ(m.currentWardCode, row.currentWardCode);
    EXPECT_FALSE(m.residentialProvinceCode.empty());
    // The one load also fetches both province lists, the full one and the one for branches, which
    // the pickers need.
    ASSERT_TRUE(fresh.provinceInfos() && fresh.provinceInfosHasBrannch());
    EXPECT_FALSE(fresh.provinceInfos()->empty());
    EXPECT_FALSE(fresh.provinceInfosHasBrannch()->empty());
  }
}

TEST_F(StepFourJourney, ServicesPrefill) {
  struct Row {
    const char* pid;
    const char* userName;
    // The user name is locked when it is the phone number, as in 0900000001, and editable when the
    // lead brings another one, such as "binhtran88".
    bool userNameEditable;
    // -1 means not answered, 0 a card is wanted and 1 no card; the virtual card uses the same
    // numbers.
    int openPrimeCard;
    int openVirtualCard;
    const char* daoNumber;
    const char* daoName;
    const char* homeWardCode;  // delivery address: permanent when isUseCurAddress, else current
  };
  const Row rows[] = {
      {"001099000001", "0900000001", false, -1, -1, "", "", "00101"},
      {"001099000002", "binhtran88", true, 0, -1, "", "", "76517"},
      {"001099000003", "0900000001", false, 1, 1, "HV20241", "",
       "49203"},  // 19655: the introducer, 7 chars
      {"001099000004", "0900000001", false, 0, 0, "19656", "Lý Thu Trang", "00505"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pid);
    TearDown();
    SetUp();
    start(row.pid);
    EKycStepFourNotifier fresh{RunContext::current().session()};
    run(fresh.loadLeadInfo42());
    ASSERT_TRUE(fresh.isLoadedLeadInfo42());
    // The load may end while the staff lookup it started is still unanswered. The wait ends when
    // no lookup was sent, when the name has arrived, or when the row expects no name.
    ASSERT_TRUE(waitUntil(
        [&] { return requestsTo(kDao).empty() || !fresh.daoName().isEmpty() || !*row.daoName; }));
    ASSERT_TRUE(fresh.fourPointTwoRequestModel());
    const auto& m = *fresh.fourPointTwoRequestModel();
    EXPECT_EQ(m.userNameRegisterLumo, row.userName);
    EXPECT_EQ(fresh.shouldEnableUserNameRegisterLumo(), row.userNameEditable);
    EXPECT_EQ(fresh.openPrimeCard(), row.openPrimeCard);
    EXPECT_EQ(fresh.openVirtualCard(), row.openVirtualCard);
    EXPECT_EQ(fresh.daoNumber(), QString::fromUtf8(row.daoNumber));
    // The code is kept twice, in the notifier for the field and in the model for the submit, and
    // both must agree after the load.
    EXPECT_EQ(m.daoCode, row.daoNumber);
    EXPECT_EQ(fresh.daoName(), QString::fromUtf8(row.daoName));
    EXPECT_TRUE(fresh.daoError().isEmpty());
    EXPECT_EQ(m.receiveAtHomeWardsCode, row.homeWardCode);
    // 0 is delivery at home, which is why the home address is prefilled; 1 would be a branch.
    EXPECT_EQ(fresh.receiveCardAt(), 0);
    EXPECT_EQ(m.secretQuestion, "SQM");
    // A lookup is sent only for codes of four to six characters. "19656" has five and gives one
    // request; "HV20241" has seven and gives none, so its name stays empty. The codes are plain
    // ASCII, so strlen counts characters.
    EXPECT_EQ(requestsTo(kDao).size(),
              std::strlen(row.daoNumber) >= 4 && std::strlen(row.daoNumber) <= 6 ? 1u : 0u);
  }
}

TEST_F(StepFourJourney, CardOffersRaceTheLead) {
  start("001099000001");  // three offers, the first "LUMO_DEBIT"
  const Json lead = {{"status", "SUCCESS"},
                     {"code", "SUCCESS"},
                     {"message", ""},
                     {"data", {{"cardRegister", "NAPAS_DEBIT"}, {"phone", "0900000001"}}}};
  // The scripted lead is served twice, once for each of the two notifiers below. It names a card
  // that is not the first offer, so that the two orders give different results.
  script("GET", "/user-api/lead-auth/private/api/leadInfo", 200, lead.dump(), "application/json",
         2);

  // Offers before the lead: there is no model yet to write a card into, so the offers are only
  // stored, and the load then creates the model with the lead's "NAPAS_DEBIT".
  EKycStepFourNotifier offersFirst{RunContext::current().session()};
  run(offersFirst.getListCards());
  ASSERT_EQ(offersFirst.cards().size(), 3u);
  EXPECT_FALSE(offersFirst.fourPointTwoRequestModel());
  run(offersFirst.loadLeadInfo42());
  ASSERT_TRUE(offersFirst.fourPointTwoRequestModel());
  EXPECT_EQ(offersFirst.fourPointTwoRequestModel()->cardRegister,
            "NAPAS_DEBIT");  // the lead's choice stands

  // The same two calls the other way round, on a new notifier. The model exists when the offers
  // arrive, so the first offer overwrites the lead's choice.
  EKycStepFourNotifier leadFirst{RunContext::current().session()};
  run(leadFirst.loadLeadInfo42());
  run(leadFirst.getListCards());
  ASSERT_TRUE(leadFirst.fourPointTwoRequestModel());
  EXPECT_EQ(leadFirst.fourPointTwoRequestModel()->cardRegister,
            "LUMO_DEBIT");  // the first offer replaces it
}

TEST_F(StepFourJourney, StaffCodeLengths) {
  start("001099000001");
  // The load creates the model that receives daoCode, so it has to come before any code is typed.
  run(four.loadLeadInfo42());
  struct Row {
    const char* code;
    bool looked;
    const char* name;
    const char* error;
  };
  // The rows sit on both sides of the limits: three and seven characters send nothing, four and
  // six do. An unknown code of valid length gives the error. The last row follows such an error
  // and shows that a code that is not looked up also clears the message left behind.
  const Row rows[] = {{"123", false, "", ""},
                      {"1234", true, "Nguyễn Thị Hồng Nhung", ""},
                      {"HV001", true, "Phan Minh Khoa", ""},
                      {"19655", true, "Trần Quốc Tuấn", ""},
                      {"9999", true, "", "Mã DAO Không chính xác"},
                      {"999999", true, "", "Mã DAO Không chính xác"},
                      {"1234567", false, "", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    // Requests pile up over the rows, so each row is measured against the number before it.
    const size_t before = requestsTo(kDao).size();
    four.setDaoNumber(QString::fromLatin1(row.code));
    run(four.getDAO());
    const auto lookups = requestsTo(kDao);
    ASSERT_EQ(lookups.size(), before + (row.looked ? 1 : 0));
    if (row.looked) {
      EXPECT_EQ(lookups.back()["query"], std::string("daoNumber=") + row.code);
    }
    EXPECT_EQ(four.daoName(), QString::fromUtf8(row.name));
    EXPECT_EQ(four.daoError(), QString::fromUtf8(row.error));
    ASSERT_TRUE(four.fourPointTwoRequestModel());
    // The typed code reaches the model whatever the lookup said, also when it is unknown or has
    // the wrong length.
    EXPECT_EQ(four.fourPointTwoRequestModel()->daoCode, row.code);
  }
}

TEST_F(StepFourJourney, ServicesValidation) {
  start("001099000001");  // three card offers
  // The offers come before the lead, here and in every case below, so that the lead's card is not
  // replaced by the first offer.
  run(four.getListCards());
  run(four.loadLeadInfo42());
  ASSERT_TRUE(four.fourPointTwoRequestModel());
  // The index of an offer by its card type.
  auto offer = [&](const char* type) {
    // Searched at the time of the call, so a case does not depend on the order of the offers. A
    // missing type gives -1, which chooseCard takes as no choice.
    for (std::size_t i = 0; i < four.cards().size(); ++i)
      if (four.cards()[i].cardType == type) return static_cast<int>(i);
    return -1;
  };

  struct Case {
    const char* what;
    // The edit runs on the form as the lead fills it, and the check runs after the validation,
    // when the messages are set.
    std::function<void()> edit;
    std::function<void()> check;
    bool passes;
  };
  // This lead leaves the card question open, which would fail the form by itself. Answering no
  // settles it and drops the virtual card, secret answer and home address from the validation, so
  // a case can test one field alone.
  auto noCard = [&] { four.chooseOpenCard(1); };
  const QString nameFormat = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
  const Case cases[] = {
      {"answers complete, no card", noCard, [] {}, true},
      {"user name empty",
       [&] {
         noCard();
         four.setUserName(QString());
       },
       [&] { EXPECT_EQ(four.userNameError(), QStringLiteral("Vui lòng nhập tên đăng nhập")); },
       false},
      {"user name of five letters",
       [&] {
         noCard();
         // One character too few. With the cases of 6, 50 and 51 characters below, it fixes both
         // ends of the accepted range.
         four.setUserName(QStringLiteral("abcde"));
       },
       [&] { EXPECT_EQ(four.userNameError(), nameFormat); }, false},
      {"user name of six",
       [&] {
         noCard();
         // The shortest accepted length; it also shows that underscore, digit, point and hyphen
         // are allowed.
         four.setUserName(QStringLiteral("ab_1.-"));
       },
       [&] { EXPECT_TRUE(four.userNameError().isEmpty()); }, true},
      {"user name with a space",
       [&] {
         noCard();
         four.setUserName(QStringLiteral("abc def"));
       },
       [&] { EXPECT_EQ(four.userNameError(), nameFormat); }, false},
      {"user name of 51",
       [&] {
         noCard();
         four.setUserName(QString(51, QLatin1Char('a')));
       },
       [&] { EXPECT_EQ(four.userNameError(), nameFormat); }, false},
      {"user name of 50",
       [&] {
         noCard();
         four.setUserName(QString(50, QLatin1Char('a')));
       },
       [] {}, true},
      {"e-mail empty",
       [&] {
         noCard();
         four.setEmail(QString());
       },
       [&] { EXPECT_EQ(four.emailError(), QStringLiteral("Vui lòng nhập địa chỉ email")); }, false},
      {"e-mail without a point after the domain",
       [&] {
         noCard();
         four.setEmail(QStringLiteral("a@host"));
       },
       [&] { EXPECT_EQ(four.emailError(), QStringLiteral("Địa chỉ email không hợp lệ")); }, false},
      {"e-mail with a comma and trailing text",
       [&] {
         noCard();
         four.setEmail(QStringLiteral("a,b@host.vn ;x"));
       },
       [&] { EXPECT_TRUE(four.emailError().isEmpty()); }, true},
      {"card not answered", [&] { four.setOpenPrimeCard(-1); },
       [&] {
         EXPECT_EQ(four.errCardRegister(),
                   QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không"));
       },
       false},
      {"card wanted, several offers, none chosen",
       [&] {
         // The virtual card and the answer are filled in, so the chosen offer is the only thing
         // left out. This is reported in a dialog and not as a message beside a field.
         four.chooseOpenCard(0);
         four.chooseVirtualCard(1);
         four.chooseCard(-1);  // none of the offers
         four.setAnswer(QStringLiteral("Hà Nội"));
       },
       [&] { EXPECT_EQ(pushedNamed(QStringLiteral("alert_dialog_choose_card")).size(), 1u); },
       false},
      {"card wanted, virtual card not answered",
       [&] {
         four.chooseOpenCard(0);
         four.setOpenVirtualCard(-1);
         four.setAnswer(QStringLiteral("x"));
       },
       [&] {
         EXPECT_EQ(
             four.errorVirtualCard(),
             QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không"));
       },
       false},
      {"card wanted, no answer",
       [&] {
         // The secret answer is required only together with a card: the first case passes without
         // one.
         four.chooseOpenCard(0);
         four.chooseVirtualCard(0);
       },
       [&] { EXPECT_EQ(four.answerError(), QStringLiteral("Vui lòng nhập câu trả lời")); }, false},
      {"card wanted at home without a home address",
       [&] {
         four.chooseOpenCard(0);
         four.chooseVirtualCard(0);
         four.setAnswer(QStringLiteral("x"));
         four.chooseHomeAddress("province", "", "");  // no province: nor district and ward
         // With the province, district and ward already emptied, this leaves the whole address
         // blank, and all four flags must be raised in one validation, not just the first. The
         // card question is answered, so its message stays empty.
         four.setHomeStreet(QString());
       },
       [&] {
         EXPECT_TRUE(four.isReceiveAtCurrentAddressProvinceError());
         EXPECT_TRUE(four.isReceiveAtCurrentAddressDistrictError());
         EXPECT_TRUE(four.isReceiveAtCurrentAddressWardError());
         EXPECT_TRUE(four.isReceiveAtCurrentAddressAddressError());
         EXPECT_TRUE(four.errCardRegister().isEmpty());
       },
       false},
      {"card wanted at a branch: no home address needed",
       [&] {
         four.chooseOpenCard(0);
         four.chooseVirtualCard(0);
         // A branch is chosen for delivery, so the blank home street set below must not stop the
         // form.
         four.chooseReceiveAt(1);
         four.chooseCard(offer("LUMO_DEBIT"));
         four.setAnswer(QStringLiteral("x"));
         four.setHomeStreet(QString());
       },
       [] {}, true},
      {"no card still needs a branch",
       [&] {
         noCard();
         four.chooseBranch(QString(), QString(), QString());
       },
       [&] { EXPECT_TRUE(four.errorReceiveCardBrannchCode()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One notifier serves all the cases, so each starts by reloading the lead over the edits of
    // the last one. The calls after it put the delivery choice and the error flags back as well.
    run(four.loadLeadInfo42());  // the form as the lead fills it
    four.setReceiveCardAt(0);
    four.clearIsReceiveAtCurrentAddressProvinceError();
    four.clearIsReceiveAtCurrentAddressDistrictError();
    four.clearIsReceiveAtCurrentAddressWardError();
    four.setIsReceiveAtCurrentAddressAddressError(false);
    four.clearErrCardRegister();
    four.clearErrorVirtualCard();
    // Toasts and dialogs are both found among the pushed routes. Without this, the second failing
    // case would see two toasts where one is expected.
    m_pushed.clear();
    c.edit();
    EXPECT_EQ(four.validateFourPointTwo(0), c.passes);
    c.check();
    // A failed validation shows exactly one general toast, however many fields are wrong; a passed
    // one shows none.
    EXPECT_EQ(toastMessages(false),
              c.passes ? QStringList{}
                       : QStringList{QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập")});
  }
}

TEST_F(StepFourJourney, SubmitsSendTheExactBodies) {
  start("001099000002");  // current address differs from the permanent one
  run(four.loadLeadInfo41());
  ASSERT_TRUE(four.leadInfoResponseModel41());
  // Typed before the box is ticked, because ticking takes over the permanent address as it stands.
  // The new street therefore appears in both halves of the expected body.
  four.setPermanentStreet(QStringLiteral("99 Đồng Khởi"));  // the street typed on 4.1
  four.checkUsePermantAddressAsCurrentAddress();  // ticked: the permanent address is the current
                                                  // one
  ASSERT_TRUE(four.usePermantAddressAsCurrentAddress());
  run(four.submitFourPointOne(0));
  const Json b41 = lastBodyTo(kSubmit41);
  // A reference into the response that the notifier holds, so it is used before anything loads 4.1
  // again. It supplies the area names, while the codes are written out below.
  const auto& lead = four.leadInfoResponseModel41()->data;
  // Every current* value repeats its residential* value, although this lead came with another
  // current address in ward 76517. Comparing the dumps checks the order of the keys as well.
  const Json expected41 = {{"gender", "1"},
                           {"isUSCitizen", false},
                           {"residentialProvince", lead.residentialProvince},
                           {"residentialProvinceCode", "79"},
                           {"residentialDistrict", lead.residentialDistrict},
                           {"residentialDistrictCode", "760"},
                           {"residentialWard", lead.residentialWard},
                           {"residentialWardCode", "76003"},
                           {"residentialAddress", "99 Đồng Khởi"},
                           {"isUseCurAddress", true},
                           {"currentProvince", lead.residentialProvince},
                           {"currentDistrict", lead.residentialDistrict},
                           {"currentWard", lead.residentialWard},
                           {"currentProvinceCode", "79"},
                           {"currentDistrictCode", "760"},
                           {"currentWardCode", "76003"},
                           {"currentAddress", "99 Đồng Khởi"},
                           {"uses", ""}};
  EXPECT_EQ(b41.dump(), expected41.dump());
  // The request carries the gender as the code "1", while the event spells the same answer as
  // "Female".
  EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"))[0].text,
            QStringLiteral("{\"dataArray\": [{\"gender\": \"Female\"}]}"));
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepFourPointTwo"));
  EXPECT_FALSE(four.isLoading());

  run(four.loadLeadInfo42());
  ASSERT_TRUE(four.fourPointTwoRequestModel());
  four.setEmail(QStringLiteral("binh@example.vn"));
  four.chooseOpenCard(1);
  // Typed although no card is wanted: the body below must leave the answer empty and not send what
  // remains in the form.
  four.setAnswer(QStringLiteral("Sài Gòn"));
  run(four.submitFourPointTwo(0));
  const Json b42 = lastBodyTo(kSubmit42);
  std::vector<std::string> keys;
  for (auto it = b42.begin(); it != b42.end(); ++it) keys.push_back(it.key());
  // Collected in the order they stand in the body, so a key that is added, missing or moved fails
  // here. The branch's address fields come last, apart from its code, which stands earlier.
  EXPECT_EQ(keys, (std::vector<std::string>{"answerQuestion",
                                            "cardRegister",
                                            "daoCode",
                                            "email",
                                            "emailRegisterLumo",
                                            "isReceiveAtHome",
                                            "isRegisterCard",
                                            "isRegisterCardVirtual",
                                            "receiveAtHomeDetail",
                                            "receiveAtHomeDistrict",
                                            "receiveAtHomeDistrictCode",
                                            "receiveAtHomeProvince",
                                            "receiveAtHomeProvinceCode",
                                            "receiveAtHomeWards",
                                            "receiveAtHomeWardsCode",
                                            "receiveCardBranchCode",
                                            "secretQuestion",
                                            "userNameRegisterLumo",
                                            "receiveCardBranchAddress",
                                            "receiveCardBranchProvince",
                                            "receiveCardBranchProvinceCode",
                                            "receiveCardBranchDistrict",
                                            "receiveCardBranchDistrictCode",
                                            "receiveCardBranchName"}));
  // The typed address goes out as emailRegisterLumo; the plain email key is still sent, but empty.
  EXPECT_EQ(b42["email"], "");
  EXPECT_EQ(b42["emailRegisterLumo"], "binh@example.vn");
  EXPECT_EQ(b42["isRegisterCard"], false);
  EXPECT_EQ(b42["isRegisterCardVirtual"], false);
  EXPECT_EQ(b42["cardRegister"], "");
  EXPECT_EQ(b42["answerQuestion"], "");
  // The load had prefilled the home address, with ward 76517 for this lead. Without a card nothing
  // is delivered, so every part of it is sent empty, with the keys kept.
  for (const char* k : {"receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
                        "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards",
                        "receiveAtHomeWardsCode"}) {
    EXPECT_EQ(b42[k], "") << k;
  }
  EXPECT_EQ(b42["secretQuestion"], "SQM");
  EXPECT_EQ(b42["userNameRegisterLumo"], "binhtran88");
  // The branch is sent even without a card, in line with the validation, which asks for one in
  // that case too.
  EXPECT_FALSE(b42["receiveCardBranchCode"].get<std::string>().empty());
  EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VAS"))[0].text,
            QStringLiteral("{\"dataArray\": [{\"card_active\": \"No\"}]}"));
  EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"))[0].text,
            QStringLiteral("{\"dataArray\": [{\"IDC_issue\": \"No\"}]}"));
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepFourConfirm"));

  // The final OTP request: the new handle goes to step one, the OTP screen opens for step four.
  run(four.registerOTPFinalStep(0));
  const auto otp = pushedNamed(QStringLiteral("EKycOtp"));
  ASSERT_EQ(otp.size(), 1u);
  // The type tells the OTP screen which confirmation it serves, here the final one and not that of
  // step one.
  EXPECT_EQ(otp[0].args.value(QStringLiteral("type")).toString(), QStringLiteral("OTP_STEP_FOUR"));
  EXPECT_EQ(otp[0].args.value(QStringLiteral("code")).toString(), QStringLiteral("LEAD-01"));
  EXPECT_FALSE(four.isLoadingRegisterOtp());
}

TEST_F(StepFourJourney, IncompletePersonalDetailsAreNotSent) {
  start("001099000001");
  run(four.loadLeadInfo41());
  ASSERT_TRUE(four.fourPointOneRequestModel());
  // An empty gender is the only gap in a form that the lead has filled.
  four.chooseGender(QString());
  run(four.submitFourPointOne(0));
  EXPECT_TRUE(four.errorGender());
  // The check comes before the request: the field is marked and an error toast shown, but nothing
  // reaches the service. The 4.2 validation uses a neutral toast instead.
  EXPECT_TRUE(requestsTo(kSubmit41).empty());
  EXPECT_EQ(toastMessages(true), QStringList{QStringLiteral("Vui lòng nhập đầy đủ thông tin")});
}

TEST_F(StepFourJourney, SuccessEventAccountTypes) {
  struct Row {
    const char* pid;
    const char* account;
    const char* cusType;
    const char* accountType;
  };
  // The account type comes from comparing the account with the applicant's phone number: the same
  // number gives "phonenumber", another number "esodep", and an empty account "esothuong". The
  // customer type comes from the lead and does not depend on the account, as the three rows with
  // the first ID number show.
  const Row rows[] = {{"001099000001", "0900000001", "yes", "phonenumber"},
                      {"001099000002", "090000001", "no", "esodep"},  // isEtb "TRUE"
                      {"001099000001", "1900000001", "yes", "esodep"},
                      {"001099000001", "", "yes", "esothuong"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.account);
    TearDown();
    SetUp();
    start(row.pid);
    run(four.logEventEkycSuccess(QString::fromLatin1(row.account), QStringLiteral("TX-42")));
    const auto events = eventsNamed(QStringLiteral("REGISTER_eKYC_SUCCESS"));
    ASSERT_EQ(events.size(), 1u);
    // The text is compared as a whole, so the order of the entries and the spacing between them
    // count too.
    EXPECT_EQ(events[0].text,
              QStringLiteral("{\"dataArray\": [{\"cus_type\": \"%1\"},{\"account_type\": \"%2\"},"
                             "{\"transactionid\": \"TX-42\"}]}")
                  .arg(QString::fromLatin1(row.cusType), QString::fromLatin1(row.accountType)));
  }
}

}  // namespace
}  // namespace ekyc::testing

namespace ekyc::testing {
namespace {

// A picker's new province or district belongs to another area: the levels below it go, codes
// and names both, so validation asks for them again instead of sending another area's ward.
TEST_F(StepFourJourney, ANewAreaEmptiesTheLevelsBelowIt) {
  start("001099000001");
  run(four.loadLeadInfo41());
  ASSERT_TRUE(four.fourPointOneRequestModel());
  struct Row {
    const char* what;
    // Choosing and reading are separate functions, so the address is read from the model after the
    // choice and not when the table is built.
    std::function<bool()> choose;
    std::function<Address()> read;
  };
  const Row rows[] = {
      {"permanent",
       [&] { return four.choosePermanentAddress("province", "79", "Thành phố Hồ Chí Minh"); },
       [&] { return residentialAddress<FourPointOneRequestModel>().get(*four.fourPointOneRequestModel()); }},
      {"current",
       [&] { return four.chooseCurrentAddress("province", "79", "Thành phố Hồ Chí Minh"); },
       [&] { return currentAddress<FourPointOneRequestModel>().get(*four.fourPointOneRequestModel()); }},
  };
  // This lead arrives with the box ticked, which makes the current address follow the permanent
  // one. It is unticked so that the current address can be chosen by itself.
  four.setUsePermantAddressAsCurrentAddress(false);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(row.choose());
    const Address a = row.read();
    EXPECT_EQ(a.provinceCode, "79");
    EXPECT_EQ(a.province, "Thành phố Hồ Chí Minh");
    // Joined into one text, the four values are empty only if each of them is.
    EXPECT_EQ(a.districtCode + a.district + a.wardCode + a.ward, "");
    EXPECT_FALSE(four.validateFourPointOne());
  }
  // The permanent address is sent from the lead: it holds the same choice.
  ASSERT_TRUE(four.leadInfoResponseModel41());
  EXPECT_TRUE(four.leadInfoResponseModel41()->data.residentialDistrictCode.empty());
  // A district keeps its province and empties the ward only.
  ASSERT_TRUE(four.choosePermanentAddress("district", "760", "Quận 1"));
  const Address a = residentialAddress<FourPointOneRequestModel>().get(*four.fourPointOneRequestModel());
  // The trailing slash stands for the emptied ward: the province 79 chosen before is kept, the
  // district is now 760, and the ward has to be chosen again.
  EXPECT_EQ(a.provinceCode + "/" + a.districtCode + "/" + a.wardCode, "79/760/");
  // "street" is not a level that a picker can set, so the call is refused with false.
  EXPECT_FALSE(four.choosePermanentAddress("street", "1", "x"));
}

// A reload of 4.1 that fails does not count as loaded: "Tiếp tục" stays inactive instead of
// sending the form of the earlier visit.
TEST_F(StepFourJourney, AFailedReloadOfPersonalDetailsIsNotLoaded) {
  start("001099000001");
  run(four.loadLeadInfo41());
  ASSERT_TRUE(four.isLoadedLeadInfo41());
  // Scripted after the first load and for one reply only, so the good load is real and just the
  // reload meets the 500.
  script("GET", "/user-api/lead-auth/private/api/get-lead", 500, "{}", "application/json", 1);
  run(four.loadLeadInfo41());
  EXPECT_FALSE(four.isLoadedLeadInfo41());
}

}  // namespace
}  // namespace ekyc::testing

#include "step_four/view/services_screen.h"

namespace ekyc::testing {
namespace {

// The messages of 4.2 belong to the visit whose submit raised them: the page opened again
// shows none before its own submit.
TEST_F(StepFourJourney, ServicesOpenWithoutAnEarlierVisitsMessages) {
  start("001099000001");
  // The page works on the run's notifier, so the messages must be raised on this one; on the
  // fixture's own `four` the page would not see them.
  EKycStepFourNotifier& live = *RunContext::current().stepFour();  // the page's controller
  run(live.loadLeadInfo42());
  live.setEmail(QString());
  live.setOpenPrimeCard(-1);
  // Asserted, as are the two messages below, because the test would prove nothing if there were no
  // messages to clear.
  ASSERT_FALSE(live.validateFourPointTwo(0));
  ASSERT_FALSE(live.emailError().isEmpty());
  ASSERT_FALSE(live.errCardRegister().isEmpty());
  ServicesScreen page;
  // Opening clears the messages at once, without waiting for the page's load to end.
  page.open();
  EXPECT_TRUE(live.emailError().isEmpty());
  EXPECT_TRUE(live.errCardRegister().isEmpty());
}

}  // namespace
}  // namespace ekyc::testing

#include <QSignalSpy>

#include "helpers/loading_overlay.h"
#include "step_four/view/personal_info_screen.h"

namespace ekyc::testing {
namespace {

// A lead that did not load (the service failed, a time-out) loads again when the applicant taps
// "Tiếp tục": the tap is the retry, and nothing is sent before the lead is in.
TEST_F(StepFourJourney, ATapOnContinueLoadsAFailedLeadAgain) {
  start("001099000001");
  // Just one failing reply, so the load started by the tap gets the sandbox's normal lead.
  script("GET", "/user-api/lead-auth/private/api/get-lead", 500, "{}", "application/json", 1);
  PersonalInfoScreen page;
  // Created before the page opens, so that no change signal of the first load is missed.
  QSignalSpy loads(&page, &StepFourPage::loadedChanged);
  // A load is over when the page lets its overlay go.
  auto loadEnds = [&] {
    // The overlay decides and the signal only wakes the loop to look again. Each wait is limited
    // to 10000 ms, and running out of time returns false, so the test fails and does not hang.
    while (LoadingOverlay::instance().isVisible())
      if (!loads.wait(10000)) return false;
    return true;
  };
  page.open();
  ASSERT_TRUE(LoadingOverlay::instance().isVisible());
  ASSERT_TRUE(loadEnds());
  EXPECT_FALSE(page.loaded());
  // The page has no lead yet, so this tap starts a load, which the overlay checked next makes
  // visible.
  page.submit(0);
  ASSERT_TRUE(LoadingOverlay::instance().isVisible());
  ASSERT_TRUE(loadEnds());
  EXPECT_TRUE(page.loaded());
  // One request for the failed load and one for the tap. The submit path stays unused even after
  // the retry succeeds, so the applicant has to tap again to send the form.
  EXPECT_EQ(requestsTo("user-api/lead-auth/private/api/get-lead").size(), 2u);
  EXPECT_TRUE(requestsTo(kSubmit41).empty());
}

}  // namespace
}  // namespace ekyc::testing
