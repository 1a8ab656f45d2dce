// The endpoint clients against the real sandbox over HTTPS: what the service received (method,
// path, query, body as journaled), how the reply was decoded, the non-200 rule with its two
// toasts, transport failures and unreadable replies.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "api_test_support.h"
#include "apis/api_helper.h"
#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "apis/step_three_api.h"
#include "apis/step_two_api.h"
#include "helpers/console.h"

namespace api_test {
namespace {

using namespace ekyc;

// Drives the endpoint clients through a table that pairs the request a call must produce with a
// scripted reply and a short text of the decoded result. Four tests loop over that table with a
// good status, a bad status, uploads under a bad status, and a dropped connection. A round resets
// the sandbox, scripts the reply, starts its recorders, runs the call to its end, and only then
// compares result, toasts and, where needed, the journal. The recorders must exist before the
// call, because they see only what happens while they live. The later tests bring their own cases
// for unreadable replies, query encoding and the platform, and the last one uses no script.
constexpr const char* kGeneric = "Đã có lỗi xảy ra vui lòng thử lại sau";

// One client operation: how it is called, what the service must receive, what it is answered
// and how the answer reads.
struct Operation {
  const char* name;
  const char* method;
  const char* path;  // as the service receives it
  // Held without the "?", which builtUrl() adds for the log line; an empty string means the URL
  // has no query part.
  const char* query;
  // The body exactly as received; nullopt for calls that send none (and uploads).
  std::optional<std::string> body;
  // Also searched for the exact text "status":"FAIL" to decide how many toasts to expect, so
  // spacing and letter case matter here. Upload rows send the same text again with HTTP 500.
  std::string reply;                               // answered with HTTP 200
  // Invoked anew in each test loop, giving a fresh task per round. The lambdas capture nothing, so
  // a suspended coroutine has no captured state that could die with the closure.
  std::function<QCoro::Task<std::string>()> call;  // returns a projection of the reply
  // The fields picked by call, joined with "|"; an empty field still leaves its bar, so a shifted
  // or lost value shows up in the comparison.
  std::string expected;
  // Selects the first toast expected on a non-200 status: the reply's own message for GET, the
  // generic text otherwise.
  bool isGet = false;
  // Uploads are compared by their multipart parts instead of a body, and the non-200 test skips
  // them because they still decode the reply. The rows are positional, so an upload has to write
  // isGet first: "false, true".
  bool isUpload = false;
};

// Joins the five common fields with four bars. A reply holding only a status of SUCCESS therefore
// reads "SUCCESS||||", which pins that the absent fields decode as empty strings.
std::string envelopeOf(const BaseResponseModel& m) {
  return m.status + "|" + m.code + "|" + m.message + "|" + m.path + "|" + m.requestId;
}

// Returns the same path on each call. The directory is static, so the file outlasts the single
// upload and is removed when the program ends.
QString captureFile() {
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("capture.bin"));
  // Written on the first call only; expectedPart() later reads the same file, so its size and
  // digest match what the client sent.
  if (!QFile::exists(path)) {
    // Leaving this block destroys f, which closes the file and flushes it before the path is
    // handed to a client.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The length is given explicitly: 4 bytes, 22 characters of text with its outer spaces, and 2
    // bytes make 28. The space after \xE0 also ends that hex escape; a letter from a to f there
    // would be taken into it.
    f.write(QByteArray("\xFF\xD8\xFF\xE0 not really a picture \xFF\xD9", 28));
  }
  return path;
}

// Sets only some of the fields. The others must still appear in the "submit 4.1" body as empty
// strings, so a changed default in the model breaks that row.
FourPointOneRequestModel fourPointOne() {
  FourPointOneRequestModel m;
  m.gender = "0";
  m.isUSCitizen = true;
  m.residentialProvince = "Hồ Chí Minh";
  m.residentialProvinceCode = "79";
  m.residentialAddress = "1 Lê Lợi";
  m.isUseCurAddress = true;
  m.uses = "OTHER";
  return m;
}

// Leaves isRegisterCard and isRegisterCardVirtual unset, which the "submit 4.2" row expects as
// null on the wire, while unset texts are expected as "".
FourPointTwoRequestModel fourPointTwo() {
  FourPointTwoRequestModel m;
  m.cardRegister = "LUMO";
  m.emailRegisterLumo = "a@b.vn";
  m.isReceiveAtHome = false;
  m.receiveCardBranchCode = "B01";
  m.receiveCardBranchName = "Chi nhánh 1";
  m.secretQuestion = "SQM";
  m.userNameRegisterLumo = "0900000001";
  return m;
}

// Has no surrounding braces, so a row can close it at once or append a "data" member first. Rows
// using it and envelopeOf() expect "SUCCESS|C|Thành công|/p|R".
const std::string kEnvelope =
    R"("status":"SUCCESS","code":"C","message":"Thành công","path":"/p","requestId":"R")";

// Builds the table afresh on each call and returns it by value. The range-for loops keep that
// temporary alive until their last round.
std::vector<Operation> operations() {
  return {
      {"register", "POST", "/user-api/lead-auth/public/api/register", "",
       R"({"phone":"0900000001","pid":"079090001234","channel":"MOBILE_ZQT/android","partnerCode":"P1"})",
       R"({"status":"SUCCESS","code":"LEAD-01","message":"m","data":{"sessionToConfirmed":"s-1","phoneT24":"09*"}})",
       []() -> QCoro::Task<std::string> {
         // The channel in the expected body is not an argument: it follows the platform in
         // AppConfig, as ChannelFollowsThePlatform shows, so this row needs the Android setting.
         const auto m = co_await StepOneApi().stepOneSubmit(
             QStringLiteral("0900000001"), QStringLiteral("079090001234"), QStringLiteral("P1"));
         co_return m.code + "|" + m.data.sessionToConfirmed + "|" + m.data.phoneT24;
       },
       "LEAD-01|s-1|09*"},
      {"update phone", "POST", "/user-api/lead-auth/public/api/update-phone", "",
       R"({"phone":"0911111111","pid":"012345678","channel":"MOBILE_ZQT/android","partnerCode":""})",
       R"({"status":"FAIL","code":"LEAD-07","message":"m","data":{"showData":true}})",
       []() -> QCoro::Task<std::string> {
         // A null QString as partner code must arrive as an empty JSON string, not as null or a
         // missing key.
         const auto m = co_await StepOneApi().stepOneSubmitChangePhoneNumber(
             QStringLiteral("0911111111"), QStringLiteral("012345678"), QString());
         // Status FAIL under HTTP 200 is an ordinary result for the caller: the call returns the
         // model and its data can be read.
         co_return m.status + "|" + (m.data.showData ? "shown" : "hidden");
       },
       "FAIL|shown"},
      {"first OTP confirmation", "POST", "//user-api/lead-auth/public/api/confirmOTP", "",
       R"({"phone":"0900000001","pid":"079090001234","channel":"MOBILE_ZQT/android","sessionToConfirmed":"s-1","otp":"123456","partnerCode":""})",
       R"({"status":"SUCCESS","path":"//confirm","data":{"id":9,"jwt":"tok","lastStep":"3-1","type":"SPECIAL"}})",
       []() -> QCoro::Task<std::string> {
         const auto m = co_await StepOneApi().stepOneConfirmOtp(
             QStringLiteral("0900000001"), QStringLiteral("079090001234"), QStringLiteral("s-1"),
             QStringLiteral("123456"), QString());
         // The doubled slash in the reply's path field must survive decoding, unlike the one in
         // the request path, which is merged on its way to the service.
         co_return m.path + "|" + std::to_string(m.data.id) + "|" + m.data.jwt + "|" +
             m.data.lastStep + "|" + m.data.type;
       },
       "//confirm|9|tok|3-1|SPECIAL"},
      {"search", "POST", "/user-api/lead-auth/private/api/search/special-account", "",
       R"({"range":"10-12","suffix":"68","isPhone":false})",
       "{" + kEnvelope +
           R"(,"data":{"vip10":[{"account":"1234567868","onlineFeeAmount":"0","offlineFeeAmount":"2000000"}]}})",
       []() -> QCoro::Task<std::string> {
         // isPhone is false on the wire whatever the caller set
         // Named: GCC 12 destroys a braced aggregate temporary inside co_await twice.
         const SearchSpecialAccountRequestModel request{"10-12", "68", true};
         const auto m = co_await StepTwoApi().searchSpecialAccount(request);
         // at() throws on an empty list instead of reading past it. The reference stays valid
         // because m is a named local of the coroutine.
         const auto& item = m.data.vip10.at(0);
         co_return std::to_string(m.data.vip10.size()) + "|" + item.account + "|" +
             item.onlineFeeAmount + "|" + item.offlineFeeAmount;
       },
       "1|1234567868|0|2000000"},
      {"hold", "POST", "/user-api/lead-auth/private/api/select/special-account", "",
       R"({"accountNumber":"0900000001","isPhone":true})",
       R"({"status":"FAIL","message":"Số đã có người chọn","data":{"id":5,"accountNumber":"0900000001"}})",
       []() -> QCoro::Task<std::string> {
         // Here the caller's isPhone does reach the wire, in contrast to the search above, where
         // true is passed and false is sent.
         const auto m =
             co_await StepTwoApi().selectSpecialAccount(QStringLiteral("0900000001"), true);
         co_return m.status + "|" + std::to_string(m.data.id) + "|" + m.data.accountNumber;
       },
       "FAIL|5|0900000001"},
      {"release", "POST", "/user-api/lead-auth/private/api/un-selected/special-account", "",
       std::nullopt, "{" + kEnvelope + "}",
       []() -> QCoro::Task<std::string> {
         // No arguments and no request body; the reply has no "data" either, so the envelope is
         // the whole result.
         co_return envelopeOf(co_await StepTwoApi().uselectedSpecialAccount());
       },
       "SUCCESS|C|Thành công|/p|R"},
      {"get-lead", "GET", "/user-api/lead-auth/private/api/get-lead", "", std::nullopt,
       "{" + kEnvelope +
           R"(,"data":{"id":3,"isEtb":"TRUE","gender":"1","residentialWardCode":"26734"}})",
       []() -> QCoro::Task<std::string> {
         // The copy is needed: the reply model is a temporary that dies at the end of this
         // statement, and a reference to its data would dangle.
         const auto d = (co_await StepFourApi().getLeadInfo41()).data;
         // The reply leaves out isUseCurAddress, so the expected "same" pins that a missing flag
         // decodes as true.
         co_return d.isEtb + "|" + d.gender + "|" + d.residentialWardCode + "|" +
             (d.isUseCurAddress ? "same" : "other");
       },
       "TRUE|1|26734|same", true},
      {"leadInfo", "GET", "/user-api/lead-auth/private/api/leadInfo", "", std::nullopt,
       "{" + kEnvelope +
           R"(,"data":{"type":"SPECIAL","accountNumber":"68686868","isRegisterCard":true}})",
       []() -> QCoro::Task<std::string> {
         const auto d = (co_await StepFourApi().getLeadInfo42()).data;
         // The reply carries no secretQuestion, so the expected SQM is the decoder's default.
         // isRegisterCard is optional, and value_or(false) would print an absent one as "no card".
         co_return d.type + "|" + d.accountNumber + "|" + d.secretQuestion + "|" +
             (d.isRegisterCard.value_or(false) ? "card" : "no card");
       },
       "SPECIAL|68686868|SQM|card", true},
      {"provinces without branches", "GET", "/user-api/static/province/find-all", "hasBranch=false",
       std::nullopt,
       R"({"status":"SUCCESS","data":{"provinceInfos":[{"provinceCode":"01","districtsInfos":[{"districtCode":"001"}]}]}})",
       []() -> QCoro::Task<std::string> {
         // Shares its path with the next operation; only the hasBranch value in the query tells
         // the two requests apart.
         const auto m = co_await StepFourApi().getProvinceNotHasBranch();
         co_return m.data.provinceInfos.at(0).provinceCode + "|" +
             m.data.provinceInfos.at(0).districtsInfos.at(0).districtCode;
       },
       "01|001", true},
      {"provinces with branches", "GET", "/user-api/static/province/find-all", "hasBranch=true",
       std::nullopt,
       R"({"status":"SUCCESS","data":{"provinceInfos":[{"provinceCode":"79","branchInfos":[{"branchCode":"B1"}]}]}})",
       []() -> QCoro::Task<std::string> {
         const auto m = co_await StepFourApi().getProvinceHasBranch();
         co_return m.data.provinceInfos.at(0).branchInfos.at(0).branchCode;
       },
       "B1", true},
      {"staff lookup", "GET", "/user-api/lead-auth/private/api/daoInfo", "daoNumber=NV001",
       std::nullopt, "{" + kEnvelope + R"(,"data":{"id":1,"name":"Lê Văn C"}})",
       []() -> QCoro::Task<std::string> {
         co_return (co_await StepFourApi().getDAO(QStringLiteral("NV001"))).data.name;
       },
       "Lê Văn C", true},
      {"card offers", "GET", "/user-api/lead-auth/private/api/cardInfo", "", std::nullopt,
       "{" + kEnvelope +
           R"(,"data":{"cards":[{"cardType":"LUMO","title":5},{"cardType":"VISA"}]}})",
       []() -> QCoro::Task<std::string> {
         // One card has a number as its title and the other has none, yet both must decode: title
         // is read leniently, unlike the name in the card front reply, where a number is an error.
         const auto cards = (co_await StepFourApi().getListCards()).data.lstCard;
         co_return std::to_string(cards.size()) + "|" + cards.at(0).cardType + "|" +
             cards.at(1).cardType;
       },
       "2|LUMO|VISA", true},
      {"submit 4.1", "POST", "/user-api/lead-auth/private/api/additional/information", "",
       R"({"gender":"0","isUSCitizen":true,"residentialProvince":"Hồ Chí Minh","residentialProvinceCode":"79",)"
       R"("residentialDistrict":"","residentialDistrictCode":"","residentialWard":"","residentialWardCode":"",)"
       R"("residentialAddress":"1 Lê Lợi","isUseCurAddress":true,"currentProvince":"","currentDistrict":"",)"
       R"("currentWard":"","currentProvinceCode":"","currentDistrictCode":"","currentWardCode":"",)"
       R"("currentAddress":"","uses":"OTHER"})",
       "{" + kEnvelope + "}",
       []() -> QCoro::Task<std::string> {
         co_return envelopeOf(co_await StepFourApi().submitFourPointOne(fourPointOne()));
       },
       "SUCCESS|C|Thành công|/p|R"},
      {"submit 4.2", "POST", "/user-api/lead-auth/private/api/stepFourSubmit", "",
       R"({"answerQuestion":"","cardRegister":"LUMO","daoCode":"","email":"","emailRegisterLumo":"a@b.vn",)"
       R"("isReceiveAtHome":false,"isRegisterCard":null,"isRegisterCardVirtual":null,"receiveAtHomeDetail":"",)"
       R"("receiveAtHomeDistrict":"","receiveAtHomeDistrictCode":"","receiveAtHomeProvince":"",)"
       R"("receiveAtHomeProvinceCode":"","receiveAtHomeWards":"","receiveAtHomeWardsCode":"",)"
       R"("receiveCardBranchCode":"B01","secretQuestion":"SQM","userNameRegisterLumo":"0900000001",)"
       R"("receiveCardBranchAddress":"","receiveCardBranchProvince":"","receiveCardBranchProvinceCode":"",)"
       R"("receiveCardBranchDistrict":"","receiveCardBranchDistrictCode":"","receiveCardBranchName":"Chi nhánh 1"})",
       R"({"status":"FAIL","code":"E-42","message":"Tên đăng nhập đã tồn tại"})",
       []() -> QCoro::Task<std::string> {
         // The reply omits path and requestId, which gives the two bars at the end of the expected
         // text. It also has no "data", which this operation accepts even though registration does
         // not.
         co_return envelopeOf(co_await StepFourApi().submitFourPointTwo(fourPointTwo()));
       },
       "FAIL|E-42|Tên đăng nhập đã tồn tại||"},
      {"final OTP registration", "POST", "/user-api/lead-auth/private/api/registerOTP", "",
       std::nullopt,
       R"({"status":"SUCCESS","code":"OTP-SENT","message":"","data":{"sessionToConfirmed":"s-final"}})",
       []() -> QCoro::Task<std::string> {
         co_return (co_await StepFourApi().registerOTPFinalStep()).data.sessionToConfirmed;
       },
       "s-final"},
      {"final OTP confirmation", "POST", "//user-api/lead-auth/private/api/confirmOTP", "",
       R"({"sessionToConfirmed":"s-final","otp":"654321"})",
       R"({"status":"SUCCESS","code":"LEAD-00","message":"","path":"//user-api/lead-auth/private/api/confirmOTP","requestId":"R","data":{"cif":"C9","accountNumber":"1903"}})",
       []() -> QCoro::Task<std::string> {
         // The reply has to contain a path for this operation; one with a null path is rejected in
         // UnreadableRepliesFailWithTheKeyPath.
         const auto m = co_await StepFourApi().stepFourConfirmOtp(QStringLiteral("s-final"),
                                                                  QStringLiteral("654321"));
         co_return m.data.cif + "|" + m.data.accountNumber;
       },
       "C9|1903"},
      {"card front upload", "POST", "/user-api/lead-auth/private/api/pid/front", "", std::nullopt,
       "{" + kEnvelope +
           R"(,"data":{"pid":"079090001234","name":"NGUYỄN VĂN A","dob":"01/01/1990","doe":"01/01/2030","code":0}})",
       []() -> QCoro::Task<std::string> {
         const auto d = (co_await StepThreeApi().uploadImageFront(captureFile())).data;
         co_return d.pid + "|" + d.name + "|" + d.dob + "|" + d.doe;
       },
       "079090001234|NGUYỄN VĂN A|01/01/1990|01/01/2030", false, true},
      {"card back upload", "POST", "/user-api/lead-auth/private/api/pid/back", "", std::nullopt,
       R"({"status":"fail","message":"Ảnh mờ","data":{"type":"old_back","issueLoc":"CA HN"}})",
       []() -> QCoro::Task<std::string> {
         // The lower-case "fail" is passed through as it came, and it does not match the
         // upper-case text the toast check looks for.
         const auto m = co_await StepThreeApi().uploadImageBack(captureFile());
         co_return m.status + "|" + m.message + "|" + m.data.type + "|" + m.data.issueLoc;
       },
       "fail|Ảnh mờ|old_back|CA HN", false, true},
      {"liveness upload", "POST", "/user-api/lead-auth/private/api/pid/liveness", "", std::nullopt,
       R"({"status":"SUCCESS","data":{"issueDate":"x"}})",
       []() -> QCoro::Task<std::string> {
         // The issueDate in the reply plays no part in the projection; the row checks the envelope
         // with four absent fields.
         co_return envelopeOf(co_await StepThreeApi().uploadLivenessVideo(captureFile()));
       },
       "SUCCESS||||", false, true},
  };
}

// The path as it reaches the service: Qt's HTTP layer normalises the request path and merges
// the doubled slash of the OTP confirmations (the sandbox serves both forms alike).
std::string received(const std::string& path) {
  // rfind with position 0 tests the prefix only, so "//user-api/x" becomes "/user-api/x" and a
  // doubled slash further on would stay.
  return path.rfind("//", 0) == 0 ? path.substr(1) : path;
}

// The request URL as the client core built it, from its log line.
std::string builtUrl(const std::string& base, const std::string& path, const std::string& query) {
  // One leading slash is cut, so base must end in its own. A path starting with "//" keeps its
  // second slash and the URL shows both, because the log line is written before the path is
  // normalised.
  return base + path.substr(1) + (query.empty() ? "" : "?" + query);
}

// Gives "name:filename:contentType:size:sha256;" per part. The closing semicolon makes an extra
// part visible as extra text, so comparing with expectedPart() also proves that exactly one part
// was sent.
std::string partsOf(const Json& entry) {
  std::string out;
  for (const auto& p : entry.at("parts"))
    out += p.at("name").get<std::string>() + ":" + p.at("filename").get<std::string>() + ":" +
           p.at("contentType").get<std::string>() + ":" + std::to_string(p.at("size").get<int>()) +
           ":" + p.at("sha256").get<std::string>() + ";";
  return out;
}

// Works out the part from the file itself, so changing the bytes in captureFile() needs no edit
// here. The journal entry must use the same order of fields as partsOf().
std::string expectedPart(const char* path) {
  QFile f(captureFile());
  f.open(QIODevice::ReadOnly);
  const QByteArray bytes = f.readAll();
  const std::string p(path);
  const bool video = p.find("liveness") != std::string::npos;
  // A path with neither "liveness" nor "front" falls through to the back image, so a new kind of
  // upload needs its own branch.
  const std::string name = video                                  ? "liveness.mp4"
                           : p.find("front") != std::string::npos ? "front.jpeg"
                                                                  : "back.jpeg";
  // toHex() writes lower-case digits, so the digest in the journal has to be lower case for the
  // texts to match.
  return "file:" + name + ":" + (video ? "file/mp4" : "file/jpeg") + ":" +
         std::to_string(bytes.size()) + ":" +
         QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString() + ";";
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, and with it one
// sandbox started before the first test and stopped after the last.
class EndpointClients : public SandboxTest {};

TEST_F(EndpointClients, SendAndDecodeEveryOperation) {
  for (const auto& op : operations()) {
    SCOPED_TRACE(op.name);
    // SetUp() resets once per test, not once per row. Without this reset the journal would still
    // hold earlier requests and the check for a single entry would fail from the second row on.
    sandbox().reset();
    script(op.method, received(op.path), 200, op.reply);
    // Created anew in each round, so the count below covers this operation alone.
    ToastRecorder toasts;
    Console::Capture console;
    const auto out = run(op.call());
    // Leaves the whole test on a timeout, while the check below merely records a failure and moves
    // on to the next operation.
    ASSERT_FALSE(out.timedOut);
    const Json entries = journal();
    // Guards the two accesses that follow: out.value is dereferenced and entry 0 is read. It also
    // catches a client that sends its request twice.
    if (!out.value || entries.size() != 1) {
      ADD_FAILURE() << out.errorText() << "\n" << entries.dump();
      continue;
    }
    EXPECT_EQ(*out.value, op.expected);
    if (!op.isUpload) {  // uploads log no request line
      // Uses op.path as written, with its doubled slash, whereas the journal comparison below goes
      // through received().
      const QString line = QString::fromStdString("API_REQUEST: " +
                                                  builtUrl(sandbox().baseUrl(), op.path, op.query));
      EXPECT_TRUE(console.texts().contains(line)) << console.joined().toStdString();
    }
    const Json& e = entries.at(0);
    EXPECT_EQ(e.at("method"), op.method);
    EXPECT_EQ(e.at("path"), received(op.path));
    EXPECT_EQ(e.at("query"), op.query);
    if (op.isUpload) {
      EXPECT_EQ(partsOf(e), expectedPart(op.path));
    } else if (op.body) {
      // Compared as text, not as parsed JSON, so key order and spacing count as part of the
      // contract.
      EXPECT_EQ(e.at("body"), *op.body);
      // A missing header becomes "" and fails the comparison instead of throwing out of the test.
      EXPECT_EQ(e.at("headers").value("Content-Type", ""), "application/json");
    } else {
      // Reached by the GET rows and by the POSTs that have nothing to send, such as release and
      // the final OTP registration.
      EXPECT_EQ(e.at("body"), "");
      // no body at all, not an empty one
      EXPECT_EQ(e.at("headers").value("Content-Length", "0"), "0");
    }
    // A "FAIL" reply is the client core's toast alone; a client adds none on HTTP 200.
    const bool failed = op.reply.find(R"("status":"FAIL")") != std::string::npos;
    // Update phone, hold and submit 4.2 are the rows that expect one toast here.
    EXPECT_EQ(toasts.toasts().size(), failed && !op.isUpload ? 1u : 0u);
  }
}

// With a status other than 200, a readable reply is still turned into an ApiError carrying the
// generic text, so the projection in the row never gets a model to read.
TEST_F(EndpointClients, NonOkStatusGivesTwoToastsAndTheGenericError) {
  const std::string reply =
      R"({"status":"FAIL","code":"E","message":"Hệ thống bận","path":"/p","requestId":"r","data":{}})";
  for (const auto& op : operations()) {
    if (op.isUpload) continue;
    SCOPED_TRACE(op.name);
    sandbox().reset();
    script(op.method, received(op.path), 503, reply);
    ToastRecorder toasts;
    const auto out = run(op.call());
    ASSERT_FALSE(out.timedOut);
    EXPECT_FALSE(out.value);
    EXPECT_TRUE(out.failedWith<ApiError>());
    EXPECT_EQ(out.errorText(), kGeneric);
    // POST: the core's generic error toast; GET: the core shows the reply's message.
    const std::vector<Toast> expected = {{op.isGet ? "Hệ thống bận" : kGeneric, true},
                                         {kGeneric, false}};
    // Order and kind both count: the error toast of the core comes first, then the normal one of
    // the endpoint client.
    EXPECT_EQ(toasts.toasts(), expected);
  }
}

// The upload clients differ from the others: under HTTP 500 the same reply must give the same
// projection as under 200, and the failure shows only as one generic error toast.
TEST_F(EndpointClients, UploadWithNonOkStatusStillReadsTheBody) {
  for (const auto& op : operations()) {
    if (!op.isUpload) continue;
    SCOPED_TRACE(op.name);
    sandbox().reset();
    script(op.method, received(op.path), 500, op.reply);
    ToastRecorder toasts;
    const auto out = run(op.call());
    ASSERT_TRUE(out.value) << out.errorText();
    EXPECT_EQ(*out.value, op.expected);
    // The outer parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro argument at the comma.
    EXPECT_EQ(toasts.toasts(), (std::vector<Toast>{{kGeneric, true}}));
  }
}

TEST_F(EndpointClients, TransportFailurePropagates) {
  for (const auto& op : operations()) {
    SCOPED_TRACE(op.name);
    sandbox().reset();
    // Qt sends a request again (up to three times) when the connection closes under it.
    script(op.method, received(op.path), 200, "", /*drop=*/true, /*times=*/10);
    ToastRecorder toasts;
    const auto out = run(op.call());
    ASSERT_FALSE(out.timedOut);
    EXPECT_FALSE(out.value) << journal().dump();
    EXPECT_TRUE(out.failedWith<NoAnswerError>()) << out.errorText();
    EXPECT_NE(out.errorText(), kGeneric);
    // The client core shows the generic failure once; the endpoint adds no toast of its own.
    // The final confirmation stays quiet: its caller asks the lead before it says anything.
    const bool quiet = std::string(op.path) == std::string("/") + StepFourApi::kConfirmOtpPath;
    EXPECT_EQ(toasts.toasts(),
              quiet ? std::vector<Toast>{} : (std::vector<Toast>{{kGeneric, true}}));
  }
}

// Covers replies with HTTP 200 that are valid JSON but lack a required key or hold the wrong type.
// The error has to name the key by its dotted path, as in "data.isEtb".
TEST_F(EndpointClients, UnreadableRepliesFailWithTheKeyPath) {
  struct Unreadable {
    const char* name;
    const char* method;
    const char* path;
    std::string reply;
    // The value is only a marker: co_return true is reached just when decoding did not throw,
    // which in these cases would be a failure.
    std::function<QCoro::Task<bool>()> call;
    std::string error;
    // An empty list means that a decoding error by itself shows nothing to the user.
    std::vector<Toast> toasts;
  };
  const std::vector<Unreadable> cases = {
      {"register FAIL without data",
       "POST",
       "/user-api/lead-auth/public/api/register",
       R"({"status":"FAIL","code":"LEAD-07","message":"Quá số lần"})",
       []() -> QCoro::Task<bool> {
         // The FAIL toast is expected as well as the decoding error, so the core has shown the
         // message although the caller never receives a model.
         co_await StepOneApi().stepOneSubmit(QStringLiteral("0900000007"),
                                             QStringLiteral("012345678"), {});
         co_return true;
       },
       "data: missing (expected object)",
       {{"Quá số lần", true}}},
      {"confirmation without path",
       "POST",
       "//user-api/lead-auth/public/api/confirmOTP",
       R"({"status":"SUCCESS","data":{"jwt":"t"}})",
       []() -> QCoro::Task<bool> {
         co_await StepOneApi().stepOneConfirmOtp({}, {}, {}, QStringLiteral("123456"), {});
         co_return true;
       },
       "path: missing (expected string)",
       {}},
      {"final confirmation path null",
       "POST",
       "//user-api/lead-auth/private/api/confirmOTP",
       R"({"status":"SUCCESS","path":null})",
       []() -> QCoro::Task<bool> {
         // A null path is reported in the same words as a missing one. The reply lacks "data" too,
         // but the error names path.
         co_await StepFourApi().stepFourConfirmOtp(QStringLiteral("s"), QStringLiteral("1"));
         co_return true;
       },
       "path: missing (expected string)",
       {}},
      {"search without requestId",
       "POST",
       "/user-api/lead-auth/private/api/search/special-account",
       R"({"status":"SUCCESS","code":"","message":"","path":"p"})",
       []() -> QCoro::Task<bool> {
         // Both requestId and data are absent, and the expected error names requestId.
         const SearchSpecialAccountRequestModel request{"3-6", "", false};
         co_await StepTwoApi().searchSpecialAccount(request);
         co_return true;
       },
       "requestId: missing (expected string)",
       {}},
      {"get-lead isEtb a boolean",
       "GET",
       "/user-api/lead-auth/private/api/get-lead",
       R"({"status":"SUCCESS","data":{"isEtb":true}})",
       []() -> QCoro::Task<bool> {
         // A present value of the wrong type reads "expected string", without the word "missing"
         // used for absent keys.
         co_await StepFourApi().getLeadInfo41();
         co_return true;
       },
       "data.isEtb: expected string",
       {}},
      {"card front with a numeric name",
       "POST",
       "/user-api/lead-auth/private/api/pid/front",
       R"({"status":"SUCCESS","data":{"name":1}})",
       []() -> QCoro::Task<bool> {
         co_await StepThreeApi().uploadImageFront(captureFile());
         co_return true;
       },
       "data.name: expected string",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sandbox().reset();
    script(c.method, received(c.path), 200, c.reply);
    ToastRecorder toasts;
    const auto out = run(c.call());
    ASSERT_FALSE(out.timedOut);
    // A different exception type from the ApiError of status and transport failures, so callers
    // can tell an unreadable reply from a failed request.
    EXPECT_TRUE(out.failedWith<ReplyFormatError>()) << out.errorText();
    EXPECT_EQ(out.errorText(), c.error);
    EXPECT_EQ(toasts.toasts(), c.toasts);
  }
}

// Text typed by the user must stay inside the daoNumber value. Unescaped, "A&daoNumber=B" would
// send a second parameter and "12#3" would lose everything from the "#".
TEST_F(EndpointClients, StaffCodeIsOneQueryValue) {
  struct Code {
    QString typed;
    std::string query;
  };
  // Letters, digits and "-", "_", "." and "~" stay as they are, while other characters are escaped
  // byte by byte in UTF-8: "Đ" is two bytes and becomes %C4%90. A null string still sends the key,
  // with an empty value.
  const std::vector<Code> codes = {
      {QStringLiteral("NV 01"), "daoNumber=NV%2001"},
      {QStringLiteral("A&daoNumber=B"), "daoNumber=A%26daoNumber%3DB"},
      {QStringLiteral("12#3"), "daoNumber=12%233"},
      {QStringLiteral("a+b/c?d"), "daoNumber=a%2Bb%2Fc%3Fd"},
      {QStringLiteral("Đ-1_.~"), "daoNumber=%C4%90-1_.~"},
      {QString(), "daoNumber="},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(c.query);
    sandbox().reset();
    script("GET", "/user-api/lead-auth/private/api/daoInfo", 200,
           R"({"status":"SUCCESS","data":{"name":"Phạm D"}})");
    Console::Capture console;
    const auto out = run(StepFourApi().getDAO(c.typed));
    ASSERT_TRUE(out.value) << out.errorText();
    // A copy, because journal() returns a temporary and a reference to its first entry would
    // dangle after this line.
    const Json e = journal().at(0);
    EXPECT_EQ(e.at("path"), "/user-api/lead-auth/private/api/daoInfo");
    // Compared in its encoded form; a decoded comparison could not tell an escaped "&" from a real
    // separator.
    EXPECT_EQ(e.at("query"), c.query);
    // The staff member's name is personal data: the line stays, the name is masked.
    EXPECT_TRUE(console.texts().contains(QStringLiteral("AAAA: <6 chars>")))
        << console.joined().toStdString();
    // Searches the complete captured output, so the name may not slip out through another log
    // line, such as one that prints the reply.
    EXPECT_FALSE(console.joined().contains(QStringLiteral("Phạm D")));
  }
}

TEST_F(EndpointClients, ChannelFollowsThePlatform) {
  // Must come after SetUp() and before the call. AppConfig is one shared instance, so the value
  // outlasts this test unless something sets it again.
  AppConfig::instance().setPlatform(Platform::Ios);
  // An empty data object is enough for registration to decode, whereas leaving "data" out
  // altogether is an error.
  script("POST", "/user-api/lead-auth/public/api/register", 200,
         R"({"status":"SUCCESS","code":"LEAD-01","message":"","data":{}})");
  ASSERT_TRUE(
      run(StepOneApi().stepOneSubmit(QStringLiteral("0900000001"), QStringLiteral("012345678"), {}))
          .value);
  EXPECT_EQ(
      journal().at(0).at("body"),
      R"({"phone":"0900000001","pid":"012345678","channel":"MOBILE_ZQT/ios","partnerCode":""})");
}

// The sandbox's own scenario, no scripted replies: register, confirm with the right OTP, and
// use the token for a private call.
TEST_F(EndpointClients, NewApplicantAgainstTheScenario) {
  const auto registered = run(
      StepOneApi().stepOneSubmit(QStringLiteral("0900000001"), QStringLiteral("079090001234"), {}));
  ASSERT_TRUE(registered.value) << registered.errorText();
  EXPECT_EQ(registered.value->status, "SUCCESS");
  // The next step sends this session value back, so the test stops here if it is empty instead of
  // failing later for a less clear reason.
  ASSERT_FALSE(registered.value->data.sessionToConfirmed.empty());

  const auto confirmed = run(StepOneApi().stepOneConfirmOtp(
      QStringLiteral("0900000001"), QStringLiteral("079090001234"),
      QString::fromStdString(registered.value->data.sessionToConfirmed), QStringLiteral("123456"),
      {}));
  ASSERT_TRUE(confirmed.value) << confirmed.errorText();
  EXPECT_EQ(confirmed.value->status, "SUCCESS");
  ASSERT_FALSE(confirmed.value->data.jwt.empty());
  // The private calls take no token argument, so it has to be stored before the search runs.
  AppData::instance().setValue(QString::fromStdString(confirmed.value->data.jwt));

  // The braced request lives until the end of this full expression, and run() drives the task to
  // its end within it. No named variable is needed, unlike inside a coroutine.
  const auto search = run(StepTwoApi().searchSpecialAccount({"7-9", "", false}));
  ASSERT_TRUE(search.value) << search.errorText();
  EXPECT_EQ(search.value->status, "SUCCESS");
}

}  // namespace
}  // namespace api_test
