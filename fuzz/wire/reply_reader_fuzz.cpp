// Arbitrary bytes as the body of every reply model. A reply is either read or rejected with
// ReplyFormatError; anything else (another exception, a crash, a sanitizer report) is a fault.
// A reply that was read must survive its own JSON form unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "apis/models/wire_models.h"

namespace {

template <class M>
void check(const ekyc::Json& body) {
  M model;
  try {
    model = M::fromJson(body);
  } catch (const ekyc::ReplyFormatError&) {
    return;
  }
  const std::string once = model.toJsonText();
  const std::string twice = M::fromJsonText(once).toJsonText();
  if (once != twice) {
    std::fprintf(stderr, "JSON form changed on reading it back:\n%s\n%s\n", once.c_str(),
                 twice.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ekyc;
  // The text is parsed once: every model reads the same parsed reply.
  Json body;
  try {
    body = wire::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const ReplyFormatError&) {
    return 0;
  }
  check<BaseResponseModel>(body);
  check<StepOneResponseModel>(body);
  check<StepOneConfirmOTPResponseModel>(body);
  check<SearchSpecialAccountResponseModel>(body);
  check<SelectAccountResponseModel>(body);
  check<StepTwoUnSelectSpecialAccountResponseModal>(body);
  check<CaptureFrontResponseModel>(body);
  check<CaptureBackResponseModel>(body);
  check<CaptureLivenessResponseModel>(body);
  check<LeadInfoResponseModel41>(body);
  check<LeadInfoResponseModel>(body);
  check<DAOResponseModel>(body);
  check<CardInfoResponseModel>(body);
  check<ProvinceResponseModel>(body);
  check<FinishResponseModel>(body);
  try {
    // The host's text must itself be JSON whose "data" is JSON again.
    const auto finish = FinishResponseModel::fromJson(body);
    const Json outer = wire::parse(finish.toJsonString());
    wire::parse(outer.at("data").get<std::string>());
  } catch (const ReplyFormatError&) {
  }
  return 0;
}
