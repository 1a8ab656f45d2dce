// Runs one of ekyc-demo's journeys against a sandbox of the test, as CI runs the demo.
#pragma once

#include "sandbox_process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ekyc::testing {

// The whole console of `ekyc-demo --journey NAME --exit-on-success EXTRA` (stdout and stderr);
// an exit status other than 0 fails the test with the console's end.
inline std::string runDemoJourney(const std::string& name, const SandboxProcess& sb,
                                  const std::string& extra = {}) {
  const std::string program = sandboxProgram();
  const std::string demo = program.substr(0, program.rfind('/')) + "/ekyc-demo";
  const std::string line = demo + " --journey " + name + " --exit-on-success " + extra +
                           " --base-url " + sb.baseUrl() + " --ca-file " + sb.caFile() + " 2>&1";
  FILE* out = ::popen(line.c_str(), "r");
  std::string text;
  char buf[4096];
  std::size_t n;
  while (out && (n = std::fread(buf, 1, sizeof buf, out)) > 0) text.append(buf, n);
  const int status = out ? ::pclose(out) : -1;
  EXPECT_EQ(status, 0) << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
  return text;
}

}  // namespace ekyc::testing
