// Reading rules of the service replies, one table per rule. Each case reads a small JSON
// fixture with the real model and compares a short projection of the result (or the
// unreadable-reply text, which carries the key path).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apis/models/wire_models.h"

namespace ekyc {
namespace {

using Read = std::function<std::string(std::string_view)>;

// One row of a table: json goes through read, and the text that comes out is compared with
// expected. The name appears in the failure trace.
struct Case {
  const char* name;
  Read read;
  std::string json;
  // The projection, or "!" followed by the error text for an unreadable reply.
  const char* expected;
};

// Turns both endings into text so that one column can hold either. The \"!\" keeps an error from
// being mistaken for a projection. Any other exception type passes through and fails the test.
std::string outcome(const Read& read, std::string_view json) {
  try {
    return read(json);
  } catch (const ReplyFormatError& e) {
    return std::string("!") + e.what();
  }
}

// EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the JSON is printed
// with the mismatch.
void runTable(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outcome(c.read, c.json), c.expected) << c.json;
  }
}

std::string b(bool v) { return v ? "true" : "false"; }
// Keeps a value that was not given apart from false: an empty optional prints null.
std::string b(const std::optional<bool>& v) { return v ? b(*v) : "null"; }

// Five fields with four bars between them, so a reply with nothing in it gives \"||||\" and each
// value can be told by its position.
std::string envelope(const BaseResponseModel& m) {
  return m.status + "|" + m.code + "|" + m.message + "|" + m.path + "|" + m.requestId;
}

const Read base = [](std::string_view t) { return envelope(BaseResponseModel::fromJsonText(t)); };
// Projects no path or requestId, unlike envelope. Six fields make five bars: an empty but accepted
// reply reads \"|||||false\".
const Read stepOne = [](std::string_view t) {
  const auto m = StepOneResponseModel::fromJsonText(t);
  return m.status + "|" + m.code + "|" + m.message + "|" + m.data.sessionToConfirmed + "|" +
         m.data.phoneDB + "|" + b(m.data.showData);
};
// Four data fields follow the envelope. A reply holding just the path /p gives \"|||/p|\" for the
// envelope, then \"|0\" for the id, two empty texts and false: \"|||/p||0|||false\".
const Read confirm = [](std::string_view t) {
  const auto m = StepOneConfirmOTPResponseModel::fromJsonText(t);
  return envelope(m) + "|" + std::to_string(m.data.id) + "|" + m.data.jwt + "|" + m.data.lastStep +
         "|" + b(m.data.showData);
};
const Read finish = [](std::string_view t) {
  const auto m = FinishResponseModel::fromJsonText(t);
  return envelope(m) + "|" + m.data.accountNumber;
};
// Writes the size of each account group from 3 to 15 as one digit, 13 digits in all. The group for
// n is at position n - 3, so two items in vip7 give 0000200000000. The fixtures keep groups below
// ten items, so the digits stay aligned.
const Read search = [](std::string_view t) {
  const auto m = SearchSpecialAccountResponseModel::fromJsonText(t);
  std::string sizes;
  for (int n = 3; n <= 15; ++n) sizes += std::to_string(m.data.group(n).size());
  return m.status + "|" + sizes;
};
// Shows how many provinces were read, not what is in them; the tree projection in
// ListsAndNestedData looks inside.
const Read province = [](std::string_view t) {
  const auto m = ProvinceResponseModel::fromJsonText(t);
  return m.status + "|" + m.code + "|" + m.message + "|" +
         std::to_string(m.data.provinceInfos.size());
};

// ---- the envelope: absent, null, wrong type, required members --------------------------

TEST(ReplyReading, EnvelopeMembers) {
  // The models differ in which members they demand. The base envelope demands none, so absent and
  // null both read as empty text. Step one insists on status, message and data, even for a FAIL
  // reply; confirm and finish insist on path; search also insists on code and requestId. For a
  // demanded member null counts as missing. A wrong type is an error wherever the key is read, but
  // step one and province do not look at path, so a number there passes.
  runTable({
      {"all absent read as empty", base, R"({})", "||||"},
      {"null reads as empty", base, R"({"status":null,"code":"LEAD-01","path":null})",
       "|LEAD-01|||"},
      {"number under a text key", base, R"({"status":"SUCCESS","code":5})",
       "!code: expected string"},
      {"boolean under a text key", base, R"({"message":false})", "!message: expected string"},
      {"unknown keys are ignored", base, R"({"status":"FAIL","extra":[1,2]})", "FAIL||||"},
      {"reply not an object", base, R"([{"status":"SUCCESS"}])", "!reply: expected object"},
      {"reply a bare string", base, R"("SUCCESS")", "!reply: expected object"},

      {"step one: complete", stepOne,
       R"({"status":"SUCCESS","code":"LEAD-02","message":"m","data":{"sessionToConfirmed":"s1","phoneDB":"0912"}})",
       "SUCCESS|LEAD-02|m|s1|0912|false"},
      {"step one: status missing", stepOne, R"({"code":"c","message":"m","data":{}})",
       "!status: missing (expected string)"},
      {"step one: message null", stepOne,
       R"({"status":"FAIL","code":"c","message":null,"data":{}})",
       "!message: missing (expected string)"},
      {"step one: FAIL without data", stepOne,
       R"({"status":"FAIL","code":"LEAD-04","message":"m"})", "!data: missing (expected object)"},
      {"step one: data null", stepOne, R"({"status":"FAIL","code":"c","message":"m","data":null})",
       "!data: missing (expected object)"},
      {"step one: data a list", stepOne, R"({"status":"FAIL","code":"c","message":"m","data":[]})",
       "!data: expected object"},
      {"step one: path and requestId not read", stepOne,
       R"({"status":"S","code":"c","message":"m","path":7,"requestId":false,"data":{}})",
       "S|c|m|||false"},

      {"confirm: path missing", confirm, R"({"status":"SUCCESS","data":{"jwt":"t"}})",
       "!path: missing (expected string)"},
      {"confirm: path null", confirm, R"({"status":"SUCCESS","path":null})",
       "!path: missing (expected string)"},
      {"confirm: path a number", confirm, R"({"path":1})", "!path: expected string"},
      {"confirm: only path", confirm, R"({"path":"/p"})", "|||/p||0|||false"},
      {"finish: path missing", finish, R"({"status":"SUCCESS","data":{"accountNumber":"1"}})",
       "!path: missing (expected string)"},
      {"finish: path null", finish, R"({"path":null,"data":{}})",
       "!path: missing (expected string)"},
      {"finish: complete", finish,
       R"({"status":"SUCCESS","code":"00","message":"","path":"/c","requestId":"r","data":{"accountNumber":"1903"}})",
       "SUCCESS|00||/c|r|1903"},

      {"search: all five present", search,
       R"({"status":"SUCCESS","code":"","message":"","path":"p","requestId":"r"})",
       "SUCCESS|0000000000000"},
      {"search: requestId missing", search,
       R"({"status":"SUCCESS","code":"","message":"","path":"p"})",
       "!requestId: missing (expected string)"},
      {"search: path null", search,
       R"({"status":"SUCCESS","code":"","message":"","path":null,"requestId":"r"})",
       "!path: missing (expected string)"},
      {"search: code missing", search,
       R"({"status":"SUCCESS","message":"","path":"p","requestId":"r"})",
       "!code: missing (expected string)"},

      {"province: no path, no requestId", province,
       R"({"status":"SUCCESS","code":"0","message":"ok"})", "SUCCESS|0|ok|0"},
      {"province: wrong-typed path not read", province, R"({"status":"SUCCESS","path":3})",
       "SUCCESS|||0"},
  });
}

// The texts are empty, cut off, HTML, JSON with text after it, a broken UTF-8 sequence (C3 must be
// followed by a continuation byte, and 28 is not one) and a number too large for a double. The
// last one fails although the base model does not read data: the whole text has to parse before
// any member is looked at.
TEST(ReplyReading, NotJsonIsUnreadable) {
  for (const char* text :
       {"", "{", "<html>502</html>", "{\"status\":\"SUCCESS\"}trailing",
        "{\"status\":\"\xC3\x28\"}", "{\"data\":{\"vip4\":[{\"vatAmount\":1e999}]}}"}) {
    SCOPED_TRACE(text);
    const std::string got = outcome(base, text);
    // Compares just the start, because the text after the bracket comes from the JSON parser and
    // may change with it.
    EXPECT_EQ(got.rfind("!reply: not JSON (", 0), 0u) << got;
  }
}

// Indexes in the path count from zero: two empty cards are accepted, the third is cards[2], and
// the 7 after \"a\" is content[1]. The path is available on its own and also opens the error text.
TEST(ReplyReading, ErrorCarriesKeyPath) {
  try {
    CardInfoResponseModel::fromJsonText(
        R"({"data":{"cards":[{},{},{"descriptionNew":[{"title":"t","content":["a",7]}]}]}})");
    // Reached when nothing was thrown; without it a reader that accepted the number would pass the
    // test.
    FAIL() << "read a malformed card";
  } catch (const ReplyFormatError& e) {
    EXPECT_EQ(e.path(), "data.cards[2].descriptionNew[0].content[1]");
    EXPECT_STREQ(e.what(), "data.cards[2].descriptionNew[0].content[1]: expected string");
  }
}

// ---- integers, numbers, booleans and their defaults ----------------------------------------

TEST(ReplyReading, IntegersAndNumbers) {
  const Read select = [](std::string_view t) {
    return std::to_string(SelectAccountResponseModel::fromJsonText(t).data.id);
  };
  // Projects gender, not the id, so rows about the id show that it was accepted when the gender
  // comes through, and an error text when it was not.
  const Read lead41 = [](std::string_view t) {
    return LeadInfoResponseModel41::fromJsonText(t).data.gender;
  };
  // The counterpart of lead41 for the other lead model, where the same key id has to be a text.
  const Read lead42 = [](std::string_view t) {
    return LeadInfoResponseModel::fromJsonText(t).data.phone;
  };
  const Read front = [](std::string_view t) {
    return CaptureFrontResponseModel::fromJsonText(t).data.name;
  };
  // std::to_string prints a double with six decimals, so 10 appears as 10.000000. The fixture has
  // to hold a vip4 item, because at(0) throws an exception that outcome does not catch.
  const Read vat = [](std::string_view t) {
    const auto m = SearchSpecialAccountResponseModel::fromJsonText(t);
    return std::to_string(m.data.vip4.at(0).vatAmount);
  };
  // The envelope members a search reply has to carry. Without them the rows would stop at a
  // missing member and not reach vatAmount.
  const char* env = R"("status":"S","code":"","message":"","path":"","requestId":"")";
  const auto searchItem = [&](const char* item) {
    return std::string("{") + env + R"(,"data":{"vip4":[)" + item + "]}}";
  };
  // Integer keys are strict: 2.0 is refused though its value is whole, and so are texts and
  // booleans. 18446744073709551615 is an integer but above 9223372036854775807, the signed 64-bit
  // maximum, so it gets its own error. Null or absent gives 0. A number key such as vatAmount
  // takes both 10 and 0.5. The confirm rows carry an empty path because that model demands one.
  runTable({
      {"confirm id integer", confirm, R"({"path":"","data":{"id":42}})", "|||||42|||false"},
      {"confirm id null", confirm, R"({"path":"","data":{"id":null}})", "|||||0|||false"},
      {"confirm id a float", confirm, R"({"path":"","data":{"id":1.5}})",
       "!data.id: expected integer"},
      {"confirm id integral float", confirm, R"({"path":"","data":{"id":2.0}})",
       "!data.id: expected integer"},
      {"confirm id a text", confirm, R"({"path":"","data":{"id":"42"}})",
       "!data.id: expected integer"},
      {"confirm id negative", confirm, R"({"path":"","data":{"id":-3}})", "|||||-3|||false"},
      {"confirm id beyond 64 bits", confirm, R"({"path":"","data":{"id":18446744073709551615}})",
       "!data.id: integer out of range"},
      {"select id a boolean", select, R"({"data":{"id":true}})", "!data.id: expected integer"},
      {"select id absent", select, R"({"data":{}})", "0"},
      {"get-lead id missing", lead41, R"({"data":{"gender":"1"}})", "1"},
      {"get-lead id null", lead41, R"({"data":{"id":null,"gender":"0"}})", "0"},
      {"get-lead id a text", lead41, R"({"data":{"id":"12"}})", "!data.id: expected integer"},
      {"leadInfo id is a text there", lead42, R"({"data":{"id":"12","phone":"09"}})", "09"},
      {"leadInfo id a number", lead42, R"({"data":{"id":12}})", "!data.id: expected string"},
      {"front code not stored, still an integer", front, R"({"data":{"code":"0","name":"A"}})",
       "!data.code: expected integer"},
      {"front code integer", front, R"({"data":{"code":0,"name":"A"}})", "A"},
      {"vatAmount integer reads as float", vat, searchItem(R"({"vatAmount":10})"), "10.000000"},
      {"vatAmount float", vat, searchItem(R"({"vatAmount":0.5})"), "0.500000"},
      {"vatAmount absent", vat, searchItem(R"({})"), "0.000000"},
      {"vatAmount a text", vat, searchItem(R"({"vatAmount":"10"})"),
       "!data.vip4[0].vatAmount: expected number"},
  });
}

TEST(ReplyReading, BooleansAndTheirDefaults) {
  // The default of isUseCurAddress is true here and false in the other lead model, so the two must
  // not be swapped. isEtb is a text, and its case is kept as sent.
  const Read lead41 = [](std::string_view t) {
    const auto d = LeadInfoResponseModel41::fromJsonText(t).data;
    return b(d.isUseCurAddress) + "|" + d.uses + "|" + d.isEtb;
  };
  // Covers three kinds of default: a fixed value (isReceiveAtHome true, secretQuestion SQM),
  // false, and no value at all for the two card flags, printed as null.
  const Read lead42 = [](std::string_view t) {
    const auto d = LeadInfoResponseModel::fromJsonText(t).data;
    return b(d.isReceiveAtHome) + "|" + b(d.isUseCurAddress) + "|" + d.secretQuestion + "|" +
           b(d.isRegisterCard) + "|" + b(d.isRegisterCardVirtual) + "|" + b(d.isZQTUserNamelExist);
  };
  // Missing data, null data and missing members lead to the same defaults. With nothing given the
  // second lead model reads \"true|false|SQM|null|null|false\", field by field in the order of
  // lead42. Null inside data also takes the default and does not clear the field. Booleans are not
  // converted from texts or numbers: \"true\", \"yes\" and 1 are errors.
  runTable({
      {"step one showData absent", stepOne, R"({"status":"","code":"","message":"","data":{}})",
       "|||||false"},
      {"step one showData true", stepOne,
       R"({"status":"","code":"","message":"","data":{"showData":true}})", "|||||true"},
      {"step one showData a text", stepOne,
       R"({"status":"","code":"","message":"","data":{"showData":"true"}})",
       "!data.showData: expected boolean"},
      {"get-lead without data", lead41, R"({"status":"SUCCESS"})", "true||"},
      {"get-lead data null", lead41, R"({"data":null})", "true||"},
      {"get-lead isUseCurAddress false", lead41, R"({"data":{"isUseCurAddress":false}})",
       "false||"},
      {"get-lead isUseCurAddress a text", lead41, R"({"data":{"isUseCurAddress":"false"}})",
       "!data.isUseCurAddress: expected boolean"},
      {"get-lead isEtb upper-case text kept", lead41, R"({"data":{"isEtb":"TRUE"}})", "true||TRUE"},
      {"get-lead isEtb a boolean", lead41, R"({"data":{"isEtb":true}})",
       "!data.isEtb: expected string"},
      {"get-lead isUSCitizen not stored, still boolean", lead41, R"({"data":{"isUSCitizen":"no"}})",
       "!data.isUSCitizen: expected boolean"},
      {"leadInfo without data", lead42, R"({})", "true|false|SQM|null|null|false"},
      {"leadInfo values given", lead42,
       R"({"data":{"isReceiveAtHome":false,"isUseCurAddress":true,"secretQuestion":"SQS","isRegisterCard":false,"isRegisterCardVirtual":true,"isZQTUserNamelExist":true}})",
       "false|true|SQS|false|true|true"},
      {"leadInfo nulls take the defaults", lead42,
       R"({"data":{"isReceiveAtHome":null,"secretQuestion":null,"isRegisterCard":null}})",
       "true|false|SQM|null|null|false"},
      {"leadInfo isRegisterCard a text", lead42, R"({"data":{"isRegisterCard":"yes"}})",
       "!data.isRegisterCard: expected boolean"},
      {"leadInfo isCanRegisterCardVirtual not stored, still boolean", lead42,
       R"({"data":{"isCanRegisterCardVirtual":1}})",
       "!data.isCanRegisterCardVirtual: expected boolean"},
      {"leadInfo isZQTEmailExist is a text", lead42, R"({"data":{"isZQTEmailExist":false}})",
       "!data.isZQTEmailExist: expected string"},
  });
}

// ---- keys read but not kept keep their type rules ------------------------------------------

TEST(ReplyReading, DroppedKeysAreTypeChecked) {
  // Leaves out keys such as croppedImage and typeNew, so for those a row can show just two things:
  // the reply was accepted, or the error names the key.
  const Read front = [](std::string_view t) {
    const auto d = CaptureFrontResponseModel::fromJsonText(t).data;
    return d.pid + "|" + d.name + "|" + d.dob + "|" + d.doe + "|" + d.address + "|" + d.message;
  };
  const Read back = [](std::string_view t) {
    const auto d = CaptureBackResponseModel::fromJsonText(t).data;
    return d.issueDate + "|" + d.issueLoc + "|" + d.type;
  };
  // There is no data field to show, so a good reply gives its envelope alone, while a wrong type
  // inside data still surfaces as an error.
  const Read liveness = [](std::string_view t) {
    return envelope(CaptureLivenessResponseModel::fromJsonText(t));
  };
  const Read dao = [](std::string_view t) { return DAOResponseModel::fromJsonText(t).data.name; };
  // A caller does not see these keys, yet a wrong type in one makes the whole reply unreadable, so
  // removing a check because its value is unused would change which replies are accepted. Null is
  // fine: residentialWardCode null still lets pid through as \"1|||||\".
  runTable({
      {"front full", front,
       R"({"status":"SUCCESS","data":{"pid":"0790","name":"NGUYỄN VĂN A","dob":"01/01/1990","address":"HN","code":0,"croppedImage":"b64","doe":"01/01/2030","home":"h","message":"ok","nationality":"VN","sex":"Nam","typeNew":"chip"}})",
       "0790|NGUYỄN VĂN A|01/01/1990|01/01/2030|HN|ok"},
      {"front without data", front, R"({"status":"SUCCESS"})", "|||||"},
      {"front croppedImage a number", front, R"({"data":{"croppedImage":5}})",
       "!data.croppedImage: expected string"},
      {"front typeNew an object", front, R"({"data":{"typeNew":{}}})",
       "!data.typeNew: expected string"},
      {"front residentialWardCode null", front,
       R"({"data":{"residentialWardCode":null,"pid":"1"}})", "1|||||"},
      {"back old card", back,
       R"({"data":{"issueDate":"2015","issueLoc":"CA HN","type":"old_back"}})",
       "2015|CA HN|old_back"},
      {"back type a number", back, R"({"data":{"type":1}})", "!data.type: expected string"},
      {"liveness texts dropped", liveness,
       R"({"status":"SUCCESS","data":{"issueDate":"x","issueLoc":"y"}})", "SUCCESS||||"},
      {"liveness issueLoc a number", liveness, R"({"status":"SUCCESS","data":{"issueLoc":1}})",
       "!data.issueLoc: expected string"},
      {"dao name", dao, R"({"data":{"id":3,"name":"Trần Thị B","misId":"m"}})", "Trần Thị B"},
      {"dao id a text", dao, R"({"data":{"id":"3","name":"B"}})", "!data.id: expected integer"},
      {"dao HHCompany a number", dao, R"({"data":{"HHCompany":1}})",
       "!data.HHCompany: expected string"},
  });
}

// ---- lists and nested data ---------------------------------------------------------------

TEST(ReplyReading, ListsAndNestedData) {
  const char* env = R"("status":"S","code":"","message":"","path":"","requestId":"")";
  // rest is pasted directly after the last envelope member, so it is either empty or starts with a
  // comma.
  const auto withEnv = [&](const char* rest) { return std::string("{") + env + rest + "}"; };
  // Looks at the first vip7 item, so rows using it need at least one. Fees are texts here, unlike
  // vatAmount, and an absent fee reads as empty text, which stays different from \"0\".
  const Read item = [](std::string_view t) {
    const auto m = SearchSpecialAccountResponseModel::fromJsonText(t);
    const auto& i = m.data.vip7.at(0);
    return i.account + "|" + i.onlineFeeAmount + "|" + i.offlineFeeAmount + "|" + i.vipCode;
  };
  // For each province: its code, the number of districts and branches, the wards of its districts,
  // then a semicolon. Province 79 with one district, one branch and ward 26734 of id 5 gives
  // \"79:1d1b,26734#5;\".
  const Read tree = [](std::string_view t) {
    const auto m = ProvinceResponseModel::fromJsonText(t);
    std::string out;
    for (const auto& p : m.data.provinceInfos) {
      out += p.provinceCode + ":" + std::to_string(p.districtsInfos.size()) + "d" +
             std::to_string(p.branchInfos.size()) + "b";
      // Wards are listed without their district, so the text shows that they were reached, not
      // which district holds them.
      for (const auto& d : p.districtsInfos)
        for (const auto& w : d.wardsInfos) out += "," + w.wardCode + "#" + w.wardId;
      out += ";";
    }
    return out;
  };
  // Absent data, null data and a null group all count as empty lists. An empty object is still an
  // item: {\"account\":\"1234567\"} and {} make two in vip7. vip15 is the last digit. A group or
  // item of the wrong kind is an error naming its place, such as data.vip3[0].
  runTable({
      {"search data absent", search, withEnv(""), "S|0000000000000"},
      {"search data null", search, withEnv(R"(,"data":null)"), "S|0000000000000"},
      {"search only vip7", search, withEnv(R"(,"data":{"vip7":[{"account":"1234567"},{}]})"),
       "S|0000200000000"},
      {"search vip5 null", search, withEnv(R"(,"data":{"vip5":null,"vip15":[{}]})"),
       "S|0000000000001"},
      {"search vip5 an object", search, withEnv(R"(,"data":{"vip5":{}})"),
       "!data.vip5: expected list"},
      {"search item not an object", search, withEnv(R"(,"data":{"vip3":["123"]})"),
       "!data.vip3[0]: expected object"},
      {"search data a text", search, withEnv(R"(,"data":"{}")"), "!data: expected object"},
      {"item without fees", item, withEnv(R"(,"data":{"vip7":[{"account":"8888888"}]})"),
       "8888888|||"},
      {"item fees", item,
       withEnv(
           R"(,"data":{"vip7":[{"account":"1","onlineFeeAmount":"0","offlineFeeAmount":"500000","vipCode":"V"}]})"),
       "1|0|500000|V"},
      {"item fee a number", item, withEnv(R"(,"data":{"vip7":[{"onlineFeeAmount":0}]})"),
       "!data.vip7[0].onlineFeeAmount: expected string"},
  });
  // The same rules hold at each depth: missing or null lists are empty, and an error deep down
  // carries the full path with an index per list. A wrong wardId is reported through province,
  // district and ward, and it makes the whole reply unreadable rather than dropping that ward.
  runTable({
      {"tree without data", tree, R"({"status":"SUCCESS"})", ""},
      {"province without districts", tree, R"({"data":{"provinceInfos":[{"provinceCode":"01"}]}})",
       "01:0d0b;"},
      {"districts and branches", tree,
       R"({"data":{"provinceInfos":[{"provinceCode":"79","branchInfos":[{"branchCode":"B1"}],"districtsInfos":[{"districtCode":"760","wardsInfos":[{"wardCode":"26734","wardId":"5"}],"branchInfos":null}]}]}})",
       "79:1d1b,26734#5;"},
      {"wardId a number", tree,
       R"({"data":{"provinceInfos":[{"districtsInfos":[{"wardsInfos":[{"wardId":5}]}]}]}})",
       "!data.provinceInfos[0].districtsInfos[0].wardsInfos[0].wardId: expected string"},
      {"districtsInfos an object", tree, R"({"data":{"provinceInfos":[{"districtsInfos":{}}]}})",
       "!data.provinceInfos[0].districtsInfos: expected list"},
      {"branch address a boolean", tree,
       R"({"data":{"provinceInfos":[{"branchInfos":[{"branchAddress":true}]}]}})",
       "!data.provinceInfos[0].branchInfos[0].branchAddress: expected string"},
  });
}

// ---- card offers: strict feature groups, guarded scalars -----------------------------------

TEST(ReplyReading, CardOffers) {
  // Starts with the number of cards, then for each one its texts, the number of feature groups (g)
  // and description entries (d), and each group's title with its content size. Counting the cards
  // shows whether a malformed one was dropped.
  const Read cards = [](std::string_view t) {
    const auto m = CardInfoResponseModel::fromJsonText(t);
    std::string out = std::to_string(m.data.lstCard.size());
    for (const auto& c : m.data.lstCard) {
      out += ";" + c.cardType + "|" + c.title + "|" + c.urlImg + "|" +
             std::to_string(c.descriptionNew.size()) + "g|" + std::to_string(c.description.size()) +
             "d";
      for (const auto& g : c.descriptionNew)
        out += "|" + g.title + "=" + std::to_string(g.content.size());
    }
    return out;
  };
  // body is the inside of the list: nothing, one card, or several separated by commas.
  const auto card = [](const char* body) {
    return std::string(R"({"status":"SUCCESS","data":{"cards":[)") + body + "]}}";
  };
  // Two rules meet here. The plain card members are read in a fixed order, and the first one of a
  // wrong type ends the reading without an error, keeping what came before: a bad subTitle leaves
  // cardType and title but loses urlImg, giving \"C|T||0g|0d\". The card stays in the list even
  // when nothing was kept. Feature groups have no such guard, so a wrong type inside them makes
  // the whole reply unreadable. Description entries may be of any type: [\"x\",1,null,{}] counts
  // as 4d.
  runTable({
      {"no cards", cards, card(""), "0"},
      {"cards null", cards, R"({"data":{"cards":null}})", "0"},
      {"cards an object", cards, R"({"data":{"cards":{}}})", "!data.cards: expected list"},
      {"card without feature groups", cards,
       card(R"({"cardType":"LUMO","title":"Lumo","urlImg":"a.png"})"), "1;LUMO|Lumo|a.png|0g|0d"},
      {"full card", cards,
       card(
           R"({"cardType":"C","title":"T","subTitle":"s","urlImg":"u","description":["x",1,null,{}],"descriptionNew":[{"title":"G","content":["a","b"]},{"title":"H"}],"instructionLink":"l"})"),
       "1;C|T|u|2g|4d|G=2|H=0"},
      {"title malformed: keeps cardType only", cards,
       card(R"({"cardType":"C","title":5,"urlImg":"u","description":["x"]})"), "1;C|||0g|0d"},
      {"subTitle malformed: keeps title, not urlImg", cards,
       card(R"({"cardType":"C","title":"T","subTitle":[],"urlImg":"u"})"), "1;C|T||0g|0d"},
      {"description not a list: keeps urlImg", cards,
       card(R"({"cardType":"C","title":"T","urlImg":"u","description":"x"})"), "1;C|T|u|0g|0d"},
      {"last scalar malformed: all kept", cards,
       card(R"({"cardType":"C","title":"T","urlImg":"u","description":[1],"instructionLink":9})"),
       "1;C|T|u|0g|1d"},
      {"malformed card stays in the list", cards, card(R"({"cardType":1},{"cardType":"B"})"),
       "2;|||0g|0d;B|||0g|0d"},
      {"feature groups are not guarded", cards,
       card(R"({"cardType":"C","descriptionNew":[{"title":3}]})"),
       "!data.cards[0].descriptionNew[0].title: expected string"},
      {"feature content element not a text", cards,
       card(R"({"descriptionNew":[{"content":[null]}]})"),
       "!data.cards[0].descriptionNew[0].content[0]: expected string"},
      {"card not an object", cards, card(R"("LUMO")"), "!data.cards[0]: expected object"},
  });
}

}  // namespace
}  // namespace ekyc
