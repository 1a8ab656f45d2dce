// The texts that leave the module byte for byte: request bodies, the host's success text and
// the JSON forms of the reply models, whose key orders are fixed.
#include <gtest/gtest.h>

#include <string>

#include "apis/models/wire_models.h"

namespace ekyc {
namespace {

// One row of a table: the text the code produced next to the exact text it must equal. Both are
// built while the table is initialised, before runTable compares anything, so a model that throws
// while writing ends the whole test instead of failing a single row.
struct TextCase {
  const char* name;
  std::string produced;
  std::string expected;
};

// EXPECT_EQ records a failure and carries on, so one run shows each row that differs. The trace
// lasts for one pass of the loop and adds the row's name to the failure message, which two long
// JSON texts would not reveal by themselves.
void runTable(const std::vector<TextCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.produced, c.expected);
  }
}

// Comparing raw text rather than parsed objects makes a moved key, added whitespace or a null
// turned into an absent key fail, even where the JSON would still mean the same.
TEST(RequestBodies, KeyOrderAndValues) {
  // The values are positional and come out in the same sequence as the keys. The trailing
  // underscore is needed because register is a reserved word in C++. The empty partner code still
  // appears in the body, as a key with an empty text.
  StepOneRequestModel register_{"0912345678", "079090001234", "MOBILE_ZQT/ios", ""};
  // The fourth position is the session here but the partner code in register_. As these are text
  // literals, swapping two of them still compiles, and only the expected body shows the mistake.
  StepOneConfirmOTPRequestModel confirm{"0912345678", "079090001234", "MOBILE_ZQT/android",
                                        "sess-1",     "123456",       "P01"};
  SearchSpecialAccountRequestModel search{"7-9", "", false};
  SearchSpecialAccountRequestModel searchDigits{"13-15", "6868", false};
  SelectSpecialAccountRequestModel selectPhone{"0912345678", true};
  StepFourOTPConfirmRequestModel finalOtp{"s-9", "000111"};

  // The two address blocks are ordered differently on the wire: the residential one pairs each
  // name with its code, while the current one lists its three names first and then the three
  // codes. A shared helper for both would have to keep that difference.
  FourPointOneRequestModel four1;
  four1.gender = "1";
  four1.isUSCitizen = false;
  four1.residentialProvince = "Hà Nội";
  four1.residentialProvinceCode = "01";
  four1.residentialDistrict = "Ba Đình";
  four1.residentialDistrictCode = "001";
  four1.residentialWard = "Phúc Xá";
  four1.residentialWardCode = "00001";
  four1.residentialAddress = "12 \"Ngõ\" 3";
  four1.isUseCurAddress = true;
  four1.currentProvince = "P";
  four1.currentDistrict = "D";
  four1.currentWard = "W";
  four1.currentProvinceCode = "pc";
  four1.currentDistrictCode = "dc";
  four1.currentWardCode = "wc";
  four1.currentAddress = "a";
  four1.uses = "SALARY";

  // The members are filled in a different order from the one they are sent in: the branch address,
  // province, district and name come last in the body, after userNameRegisterLumo. The email
  // member is not set, so the body must carry it as an empty text.
  FourPointTwoRequestModel four2;
  four2.answerQuestion = "an";
  four2.cardRegister = "LUMO";
  four2.daoCode = "D1";
  four2.emailRegisterLumo = "a@b.vn";
  four2.isReceiveAtHome = true;
  // An optional boolean without a value is written as null and keeps its place in the body, which
  // sets it apart from the false of isRegisterCardVirtual on the next line.
  four2.isRegisterCard = std::nullopt;
  four2.isRegisterCardVirtual = false;
  four2.receiveAtHomeDetail = "hd";
  four2.receiveAtHomeDistrict = "hD";
  four2.receiveAtHomeDistrictCode = "hDc";
  four2.receiveAtHomeProvince = "hP";
  four2.receiveAtHomeProvinceCode = "hPc";
  four2.receiveAtHomeWards = "hW";
  four2.receiveAtHomeWardsCode = "hWc";
  four2.receiveCardBranchCode = "bc";
  four2.receiveCardBranchAddress = "ba";
  four2.receiveCardBranchProvince = "bP";
  four2.receiveCardBranchProvinceCode = "bPc";
  four2.receiveCardBranchDistrict = "bD";
  four2.receiveCardBranchDistrictCode = "bDc";
  four2.receiveCardBranchName = "bn";
  four2.secretQuestion = "SQS";
  four2.userNameRegisterLumo = "u1";

  runTable({
      {"register, iOS, no partner", register_.toJsonText(),
       R"({"phone":"0912345678","pid":"079090001234","channel":"MOBILE_ZQT/ios","partnerCode":""})"},
      {"first OTP confirmation", confirm.toJsonText(),
       R"({"phone":"0912345678","pid":"079090001234","channel":"MOBILE_ZQT/android","sessionToConfirmed":"sess-1","otp":"123456","partnerCode":"P01"})"},
      {"search, empty suffix", search.toJsonText(),
       R"({"range":"7-9","suffix":"","isPhone":false})"},
      {"search, digits", searchDigits.toJsonText(),
       R"({"range":"13-15","suffix":"6868","isPhone":false})"},
      {"hold the phone number", selectPhone.toJsonText(),
       R"({"accountNumber":"0912345678","isPhone":true})"},
      {"final OTP confirmation", finalOtp.toJsonText(),
       R"({"sessionToConfirmed":"s-9","otp":"000111"})"},
      {"step 4.1", four1.toJsonText(),
       R"({"gender":"1","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01",)"
       R"("residentialDistrict":"Ba Đình","residentialDistrictCode":"001","residentialWard":"Phúc Xá",)"
       R"("residentialWardCode":"00001","residentialAddress":"12 \"Ngõ\" 3","isUseCurAddress":true,)"
       R"("currentProvince":"P","currentDistrict":"D","currentWard":"W","currentProvinceCode":"pc",)"
       R"("currentDistrictCode":"dc","currentWardCode":"wc","currentAddress":"a","uses":"SALARY"})"},
      {"step 4.2, sending order with nulls", four2.toJsonText(),
       R"({"answerQuestion":"an","cardRegister":"LUMO","daoCode":"D1","email":"","emailRegisterLumo":"a@b.vn",)"
       R"("isReceiveAtHome":true,"isRegisterCard":null,"isRegisterCardVirtual":false,"receiveAtHomeDetail":"hd",)"
       R"("receiveAtHomeDistrict":"hD","receiveAtHomeDistrictCode":"hDc","receiveAtHomeProvince":"hP",)"
       R"("receiveAtHomeProvinceCode":"hPc","receiveAtHomeWards":"hW","receiveAtHomeWardsCode":"hWc",)"
       R"("receiveCardBranchCode":"bc","secretQuestion":"SQS","userNameRegisterLumo":"u1",)"
       R"("receiveCardBranchAddress":"ba","receiveCardBranchProvince":"bP","receiveCardBranchProvinceCode":"bPc",)"
       R"("receiveCardBranchDistrict":"bD","receiveCardBranchDistrictCode":"bDc","receiveCardBranchName":"bn"})"},
  });
}

// The first body holds just three keys, so reading it also shows that absent keys are accepted,
// while a present value of the wrong type is not.
TEST(RequestBodies, ReadBackFromTheirOwnText) {
  // The request models read their own bodies with the same rules.
  const auto four2 = FourPointTwoRequestModel::fromJsonText(
      R"({"isReceiveAtHome":null,"isRegisterCard":true,"secretQuestion":"SQM"})");
  EXPECT_FALSE(four2.isReceiveAtHome.has_value());
  // Comparing with a filled optional checks presence and value together. Testing the optional
  // itself for truth would also pass if it held false.
  EXPECT_EQ(four2.isRegisterCard, std::optional<bool>(true));
  EXPECT_EQ(four2.secretQuestion, "SQM");
  // The text "true" is not converted to a boolean; a mismatch of type raises ReplyFormatError.
  EXPECT_THROW(SelectSpecialAccountRequestModel::fromJsonText(R"({"isPhone":"true"})"),
               ReplyFormatError);
}

// The reply lists its keys in another order, leaves most data members out and adds an unknown one.
// The written form restores the fixed order, fills the gaps with empty texts and drops the extra
// key.
TEST(HostSuccessText, DataIsNestedJsonText) {
  const auto m = FinishResponseModel::fromJsonText(
      R"({"data":{"addressReceiveCard":"Số 1, \"Hà Nội\"","accountNumber":"1903","code":"00","extra":1},)"
      R"("requestId":"r-1","path":"/user-api/lead-auth/private/api/confirmOTP","status":"SUCCESS","message":"Thành công","code":"LEAD-00"})");
  // Because data is a JSON text inside a JSON text, its content is escaped twice. A key's quote
  // becomes \" but a quote within the address is first \" in the inner text and then \\\" in the
  // outer one.
  EXPECT_EQ(
      m.toJsonString(),
      R"({"status":"SUCCESS","code":"LEAD-00","message":"Thành công","path":"/user-api/lead-auth/private/api/confirmOTP","requestId":"r-1","data":)"
      R"("{\"code\":\"00\",\"message\":\"\",\"status\":\"\",\"cif\":\"\",\"accountNumber\":\"1903\",\"debitCardNumber\":\"\",)"
      R"(\"bankUserName\":\"\",\"bankReason\":\"\",\"fee\":\"\",\"registerFATCAStatus\":\"\",\"updateCifStatus\":\"\",)"
      R"(\"bankStatus\":\"\",\"van\":\"\",\"holdStatus\":\"\",\"timeOfHolding\":\"\",\"accountNumberTransactionId\":\"\",)"
      R"(\"sessionId\":\"\",\"fullName\":\"\",\"cardName\":\"\",\"addressBranch\":\"\",)"
      R"(\"addressReceiveCard\":\"Số 1, \\\"Hà Nội\\\"\"}"})");

  // The host decodes it in two steps and gets the data object back.
  const Json outer = Json::parse(m.toJsonString());
  // A fatal assertion is used because get<std::string>() on the next line would throw if data were
  // an object.
  ASSERT_TRUE(outer["data"].is_string());
  const Json inner = Json::parse(outer["data"].get<std::string>());
  // The count covers the members listed in the expected text above; with the unknown "extra"
  // carried along it would be 22.
  EXPECT_EQ(inner.size(), 21u);
  EXPECT_EQ(inner["addressReceiveCard"], "Số 1, \"Hà Nội\"");
}

// Each reply is read from a partial or shuffled text and written back, so the rows check defaults
// and dropped keys as well as order. The envelopes differ: the register form has neither path nor
// requestId, and the release form has no data.
TEST(ReplyJsonForms, KeyOrders) {
  const auto confirm = StepOneConfirmOTPResponseModel::fromJsonText(
      R"({"data":{"showData":true,"jwt":"t","id":7},"requestId":"r","path":"/p","code":"LEAD-05","status":"SUCCESS"})");
  const auto stepOne = StepOneResponseModel::fromJsonText(
      R"({"data":{"type":"SPECIAL"},"message":"m","code":"LEAD-01","status":"SUCCESS","path":"ignored"})");
  const auto release = StepTwoUnSelectSpecialAccountResponseModal::fromJsonText(
      R"({"requestId":"r","status":"SUCCESS"})");
  // The cropped image is read past and does not return in the written form, while absent members
  // such as name and dob come back as empty texts.
  const auto front = CaptureFrontResponseModel::fromJsonText(
      R"({"data":{"message":"mm","doe":"2030","croppedImage":"x","pid":"1"},"status":"SUCCESS"})");
  const auto liveness = CaptureLivenessResponseModel::fromJsonText(
      R"({"data":{"issueDate":"d"},"status":"SUCCESS"})");
  const auto row = EKycAccountListModel::fromJsonText(
      R"({"accountLength":7,"feeOrigional":"500","fee":"0","accountNumber":"8888888"})");
  // Each level of the tree leaves out its lists and texts somewhere, to show that a missing list
  // is written as [] and a missing text as "", down to the ward.
  const auto province = ProvinceResponseModel::fromJsonText(
      R"({"data":{"provinceInfos":[{"provinceName":"N","districtsInfos":[{"wardsInfos":[{"wardId":"9"}]}]}]},"status":"S"})");
  runTable({
      {"first OTP confirmation", confirm.toJsonText(),
       R"({"status":"SUCCESS","code":"LEAD-05","message":"","path":"/p","requestId":"r","data":{"id":7,"jwt":"t",)"
       R"("sessionToConfirmed":"","phoneInput":"","phoneDB":"","phoneT24":"","lastStep":"","type":"","showData":true}})"},
      {"register", stepOne.toJsonText(),
       R"({"status":"SUCCESS","code":"LEAD-01","message":"m","data":{"jwt":"","sessionToConfirmed":"",)"
       R"("phoneInput":"","phoneDB":"","phoneT24":"","lastStep":"","type":"SPECIAL","showData":false}})"},
      {"release", release.toJsonText(),
       R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"r"})"},
      {"card front keeps six members", front.toJsonText(),
       R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"","data":{"pid":"1","name":"","dob":"","doe":"2030","address":"","message":"mm"}})"},
      {"liveness data dropped", liveness.toJsonText(),
       R"({"status":"SUCCESS","code":"","message":"","path":"","requestId":"","data":{}})"},
      {"account row", row.toJsonText(),
       R"({"index":0,"accountNumber":"8888888","fee":"0","feeOrigional":"500","accountLength":7})"},
      {"address tree", province.toJsonText(),
       R"({"status":"S","code":"","message":"","data":{"provinceInfos":[{"provinceName":"N","provinceCode":"","provinceType":"",)"
       R"("districtsInfos":[{"districtName":"","districtCode":"","districtType":"","wardsInfos":[{"wardName":"","wardCode":"","wardType":"","wardId":"9"}],"branchInfos":[]}],"branchInfos":[]}]}})"},
  });
}

// ---- one member written by its key, as the forms of step four are edited ----------------

// "set" when only `key` changed, to `stored`; "unknown" for a key the model does not read;
// "!" and the error text for a value that does not fit.
template <class M>
std::string setOne(M model, std::string_view key, const Json& value, const Json& stored) {
  // The model is passed by value, so each call edits its own copy. This snapshot of the untouched
  // form is the base for the expected result.
  Json expected = model.toJson();
  try {
    // A false return means the key was not recognised. The "?" result covers a setter that says so
    // but has changed the model anyway, which no row expects.
    if (!wire::setField(model, key, value)) return model.toJson() == expected ? "unknown" : "?";
  } catch (const ReplyFormatError& e) {
    return std::string("!") + e.what();
  }
  // The stored value may differ from the given one: null for a text member is stored as "".
  // Comparing the whole form afterwards catches a setter that writes the right member and disturbs
  // another.
  expected[std::string(key)] = stored;
  return model.toJson() == expected ? "set" : "other members changed: " + model.toJsonText();
}

// The starting values are chosen to make changes visible: email and isRegisterCard are filled
// first, so setting them from null has something to clear.
TEST(MemberSetter, SetsOneMemberByItsReadingRules) {
  FourPointTwoRequestModel two;
  two.email = "a@b.vn";
  two.isRegisterCard = true;
  two.secretQuestion = "SQM";
  FourPointOneRequestModel one;
  one.gender = "1";
  one.currentWardCode = "w9";
  EKycCard card;
  card.cardType = "VISA";
  card.title = "Thẻ";
  // Used both as a value to set and as a filler for the last argument in rows that end in an error
  // or in "unknown", where setOne returns before looking at it.
  const Json null = nullptr;
  runTable({
      {"text", setOne(two, "answerQuestion", "Hà Nội", "Hà Nội"), "set"},
      {"text from null is empty", setOne(two, "email", null, ""), "set"},
      {"optional boolean set", setOne(two, "isReceiveAtHome", true, true), "set"},
      {"optional boolean back to null", setOne(two, "isRegisterCard", null, null), "set"},
      {"boolean", setOne(one, "isUseCurAddress", true, true), "set"},
      {"boolean from null takes its default", setOne(one, "isUSCitizen", null, false), "set"},
      {"member of a guarded group", setOne(card, "urlImg", "visa.png", "visa.png"), "set"},
      {"text given a number", setOne(two, "daoCode", 19655, null), "!daoCode: expected string"},
      {"boolean given a text", setOne(one, "isUseCurAddress", "true", null),
       "!isUseCurAddress: expected boolean"},
      {"a guarded member's bad value is an error, not a quiet stop",
       setOne(card, "title", Json::array(), null), "!title: expected string"},
      {"key the model does not read", setOne(two, "phone", "0900000001", null), "unknown"},
  });
}

}  // namespace
}  // namespace ekyc
