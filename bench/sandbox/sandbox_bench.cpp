// Round trips to the sandbox service over HTTPS (a new TLS connection per request, as the
// test support client makes them).
#include "bench.h"

#include "sandbox_process.h"

#include <stdexcept>

namespace {

// One sandbox serves all three figures and is created before the first timing, so its start is not
// measured.
void sandboxSection(const bench::Options& options) {
  ekyc::testing::SandboxProcess sandbox;
  // Throws on any status but 200, so an error reply is not timed as if it were a good one. Neither
  // measure() nor main() catches it, so the whole program ends.
  auto expectOk = [](const ekyc::testing::HttpReply& r) {
    if (r.status != 200)
      throw std::runtime_error("sandbox reply " + std::to_string(r.status) + " " + r.error);
    return r;
  };
  const std::string body =
      R"({"phone":"0900000001","pid":"001099000001","channel":"MOBILE_ZQT/android","partnerCode":""})";
  bench::printStats(
      "sandbox_tutorial_get",
      bench::measure([&] { expectOk(sandbox.request("GET", "/tutorial")); }, options.iterations));
  bench::printStats(
      "sandbox_register_post",
      bench::measure(
          [&] {
            expectOk(sandbox.request("POST", "/user-api/lead-auth/public/api/register", body));
          },
          options.iterations));
  // Each run overwrites it, so the size printed is that of the last reply: 2048 bytes show as 2
  // KiB.
  std::size_t bytes = 0;
  bench::printStats(
      "sandbox_province_tree_get",
      bench::measure(
          [&] {
            bytes = expectOk(sandbox.request("GET",
                                             "/user-api/static/province/find-all?hasBranch=false"))
                        .body.size();
          },
          options.iterations));
  bench::printFigure("sandbox_province_tree_size", bytes / 1024.0, "KiB");
}

}  // namespace

BENCH_SECTION("sandbox", sandboxSection);
