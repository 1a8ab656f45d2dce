// A multipart/form-data body; the input's first line is the Content-Type header's value.
#include "http_request.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t eol = input.find('\n');
  httplib::Request req;
  req.headers.emplace("Content-Type", input.substr(0, eol));
  req.body = eol == std::string::npos ? std::string() : input.substr(eol + 1);
  if (sandbox::parseMultipart(req)) {
    std::size_t total = 0;
    for (const auto& [name, part] : req.files) {
      if (name.empty()) std::abort();
      total += part.content.size();
    }
    if (total > req.body.size()) std::abort();
  }
  return 0;
}
