// The whole console output of a journey (the module's lines, the robot's, the host's SUCCESS
// line) holds none of the applicant's values in the clear: every personal value of the
// sandbox's test data, every OTP handle, token and OTP the journey exchanged, and the
// account it opened.
#include "demo_journey.h"
#include "sandbox_process.h"
#include "scenarios.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>

namespace {

using Json = nlohmann::json;
using ekyc::testing::SandboxProcess;

// Every personal value in the sandbox's scenario tables.
std::set<std::string> scenarioValues() {
  std::set<std::string> values = {sandbox::kRightOtp};
  auto add = [&](const char* v) {
    if (v && std::string(v).size() >= 4) values.insert(v);
  };
  for (const sandbox::PhoneScenario& row : sandbox::phoneScenarios()) {
    add(row.phone);
    add(row.phoneDB);
  }
  for (const sandbox::ProfileScenario& p : sandbox::profileScenarios()) {
    for (const char* v : {p.pid, p.fullName, p.dob, p.doe, p.issueDate, p.email, p.resStreet,
                          p.curStreet, p.userName})
      add(v);
  }
  for (const sandbox::StaffScenario& s : sandbox::staffScenarios()) add(s.name);
  return values;
}

// What the journey exchanged: OTP handles and tokens from the journal, and the account
// number the service holds for it.
std::set<std::string> exchangedValues(SandboxProcess& sb) {
  std::set<std::string> values;
  const Json journal = Json::parse(sb.journal());
  std::string token;
  for (const Json& entry : journal) {
    const Json body = Json::parse(entry.value("body", ""), nullptr, false);
    if (body.is_object() && body.contains("sessionToConfirmed"))
      values.insert(body["sessionToConfirmed"].get<std::string>());
    for (const auto& [name, value] : entry["headers"].items())
      if (name == "Authorization") token = value.get<std::string>().substr(7);
  }
  if (!token.empty()) {
    values.insert(token);
    const Json info = Json::parse(
        sb.request("GET", "/user-api/lead-auth/private/api/leadInfo", "",
                   {{"Authorization", "Bearer " + token}})
            .body,
        nullptr, false);
    if (info.is_object() && info["data"].is_object())
      values.insert(info["data"].value("accountNumber", ""));
  }
  // A number of four digits or fewer is shown whole by its own rule (the last four).
  std::erase_if(values, [](const std::string& v) { return v.size() <= 4; });
  return values;
}

class PrivacyScan : public ::testing::TestWithParam<const char*> {};

TEST_P(PrivacyScan, NoApplicantValueInTheClear) {
  SandboxProcess sb;
  const std::string output = ekyc::testing::runDemoJourney(GetParam(), sb);
  ASSERT_NE(output.find("\nSUCCESS "), std::string::npos);
  std::set<std::string> values = scenarioValues();
  const std::set<std::string> exchanged = exchangedValues(sb);
  EXPECT_FALSE(exchanged.empty());
  values.insert(exchanged.begin(), exchanged.end());
  int hits = 0;
  for (const std::string& v : values) {
    const auto at = output.find(v);
    if (at == std::string::npos) continue;
    ++hits;
    const auto from = output.rfind('\n', at) + 1;
    ADD_FAILURE() << "\"" << v << "\" in: " << output.substr(from, output.find('\n', at) - from);
  }
  // The members the service keeps for the account: masked wherever a line carries them.
  const std::regex member(R"re(\\?"(cif|accountNumber|debitCardNumber|doe|issueDate|sessionToConfirmed)\\?"\s*:\s*\\?"([^"\\]+))re");
  for (std::sregex_iterator it(output.begin(), output.end(), member), end; it != end; ++it) {
    const std::string value = (*it)[2];
    if (value.front() == '*' || value.front() == '<') continue;
    ++hits;
    ADD_FAILURE() << (*it)[1] << " in the clear: " << value;
  }
  std::printf("privacy_scan %s: %zu values, %d clear-text hits\n", GetParam(), values.size(),
              hits);
}

INSTANTIATE_TEST_SUITE_P(Journeys, PrivacyScan,
                         ::testing::Values("happy", "special", "retry", "resume"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
