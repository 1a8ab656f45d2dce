// Card front / back and liveness video uploads.
#include "media_check.h"
#include "sandbox.h"

namespace sandbox {

namespace {

// Returns the upload as a reference into c.req, so it is good only while the request lives. A
// request that is not multipart or has no "file" part throws BadField, which answers 400. The
// handlers below call it for that check alone and drop the result.
const httplib::MultipartFormData& filePart(Call& c) {
  if (!c.req.is_multipart_form_data() || !c.req.has_file("file")) throw BadField("file");
  return c.req.files.find("file")->second;
}

// Builds the card data from the lead's scenario row, not from the uploaded picture. The row holds
// the three area codes; names() turns them into text, and the reply carries both.
Json frontData(Call& c, const Lead& lead) {
  const ProfileScenario& p = *lead.profile;
  const AddressNames res = c.sandbox.provinces().names(p.resProvince, p.resDistrict, p.resWard);
  // This one test picks both type and typeNew below, so the front always agrees with the back the
  // same row will report.
  const bool oldCard = std::string(p.backType) == "old_back";
  Json d;
  d["pid"] = lead.pid;
  d["name"] = p.fullName;
  d["dob"] = p.dob;
  d["address"] =
      std::string(p.resStreet) + ", " + res.ward + ", " + res.district + ", " + res.province;
  d["code"] = 0;
  d["croppedImage"] = "";
  d["doe"] = p.doe;
  d["home"] = res.province;
  d["message"] = "Đọc thông tin thành công";
  d["nationality"] = "Việt Nam";
  d["phone"] = "";
  d["requestId"] = c.requestId;
  d["residentialDistrict"] = res.district;
  d["residentialDistrictCode"] = p.resDistrict;
  d["residentialProvince"] = res.province;
  d["residentialProvinceCode"] = p.resProvince;
  d["residentialStreet"] = p.resStreet;
  d["residentialWard"] = res.ward;
  d["residentialWardCode"] = p.resWard;
  d["sessionId"] = randomHex(24);
  d["sex"] = std::string(p.gender) == "1" ? "Nữ" : "Nam";
  d["type"] = oldCard ? "old_front" : "chip_front";
  d["typeNew"] = oldCard ? "CMND_9" : "CCCD_CHIP";
  return d;
}

// Being noreturn lets each refusing case in checkPart end without a break.
[[noreturn]] void refuseFile(const std::string& what) {
  throw Refusal(400, "INVALID-FILE", "Dữ liệu không hợp lệ: file (" + what + ")");
}

// The upload checks run before the handler, without the service lock.
void checkPart(const httplib::Request& req, Media (*check)(const std::string&),
               const char* unreadable, long long maxPixels) {
  if (!req.is_multipart_form_data() || !req.has_file("file")) return;  // the handler refuses
  switch (check(req.files.find("file")->second.content)) {
    case Media::Ok:
      return;
    case Media::Unreadable:
      refuseFile(unreadable);
    case Media::TooManyPixels:
      refuseFile("vượt quá " + std::to_string(maxPixels) + " điểm ảnh");
  }
}

// A photo that is refused here never reaches front or back, so the lead's flags stay as they were.
void checkPhoto(const httplib::Request& req) {
  checkPart(req, checkJpeg, "không phải ảnh JPEG", kMaxImagePixels);
}
void checkVideo(const httplib::Request& req) {
  checkPart(req, checkMp4, "không phải video MP4", kMaxVideoPixels);
}

void front(Call& c) {
  filePart(c);
  Lead& lead = *c.lead;
  const ProfileScenario& p = *lead.profile;
  // The status is a C string and this tests its first character: an empty one means accept. A
  // refusal returns before the flag and lastStep are set, so the lead's progress does not move.
  if (*p.frontStatus) {
    Json empty = Json::object();
    c.reply(p.frontStatus, "PID-FRONT-INVALID", p.frontMessage, &empty);
    return;
  }
  lead.frontAccepted = true;
  lead.lastStep = "3-1";
  Json d = frontData(c, lead);
  c.ok(d, "Tải ảnh mặt trước thành công");
}

void back(Call& c) {
  filePart(c);
  Lead& lead = *c.lead;
  const ProfileScenario& p = *lead.profile;
  Json d;
  d["issueDate"] = p.issueDate;
  d["issueLoc"] = p.issueLoc;
  d["type"] = p.backType;
  // The data is built before this test because a refusal can carry it too. The compare is exact:
  // "FAIL" replies with an empty object, while "fail" keeps issueDate, issueLoc and type.
  if (*p.backStatus) {
    // A lower-case refusal still carries the card data, as the service sends it.
    if (std::string(p.backStatus) == kFail) d = Json::object();
    c.reply(p.backStatus, "PID-BACK-INVALID", p.backMessage, &d);
    return;
  }
  lead.backAccepted = true;
  lead.lastStep = "3-2";
  c.ok(d, "Tải ảnh mặt sau thành công");
}

void liveness(Call& c) {
  filePart(c);
  Lead& lead = *c.lead;
  const ProfileScenario& p = *lead.profile;
  // With livenessRefusesOnce the first video finds the count at 0 and is refused, which makes it
  // 1; the second then passes. Without that flag a non-empty status refuses every video.
  if (*p.livenessStatus && !(p.livenessRefusesOnce && lead.livenessRefused > 0)) {
    ++lead.livenessRefused;
    c.reply(p.livenessStatus, "PID-LIVENESS-INVALID", p.livenessMessage);
    return;
  }
  lead.livenessAccepted = true;
  lead.lastStep = "3-3";
  Json d;
  d["issueDate"] = p.issueDate;
  d["issueLoc"] = p.issueLoc;
  c.ok(d, "Xác thực khuôn mặt thành công");
}

}  // namespace

// The last argument is the upload check for the route: both card sides are checked as JPEG,
// liveness as MP4.
void installCapture(Sandbox& sb) {
  sb.route("POST", "/user-api/lead-auth/private/api/pid/front", front, checkPhoto);
  sb.route("POST", "/user-api/lead-auth/private/api/pid/back", back, checkPhoto);
  sb.route("POST", "/user-api/lead-auth/private/api/pid/liveness", liveness, checkVideo);
}

}  // namespace sandbox
