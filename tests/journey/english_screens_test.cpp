// The whole flow in English ("language": "en"): every text the applicant sees on every screen,
// dialog and toast is read (ekyc-demo --journey-texts) and none may still be Vietnamese, except
// what comes from outside the module's own texts. The allowed sources, each a list of values:
//   1. data from the service: the applicant's record (name, place of issue, streets, e-mail,
//      user name), the staff referral names, the card offers (titles, features, descriptions)
//      and the opened account of the final reply (the text the host received on "success");
//   2. names of places: every province, district, ward and branch (name and address) of the
//      service's address tree;
//   3. what the applicant typed (the journey's "fill" and "typeInto" texts).
#include "demo_journey.h"
#include "sandbox_process.h"
#include "scenarios.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using ekyc::testing::SandboxProcess;

void addText(std::set<std::string>& values, const char* v) {
  if (v && *v) values.insert(v);
}

void addStrings(std::set<std::string>& values, const Json& json) {
  if (json.is_string() && !json.get<std::string>().empty()) values.insert(json.get<std::string>());
  if (json.is_structured())
    for (const Json& child : json) addStrings(values, child);
}

std::set<std::string> allowedValues() {
  std::set<std::string> values;
  for (const sandbox::ProfileScenario& p : sandbox::profileScenarios())
    for (const char* v :
         {p.fullName, p.issueLoc, p.resStreet, p.curStreet, p.email, p.userName, p.introducer})
      addText(values, v);
  for (const sandbox::StaffScenario& s : sandbox::staffScenarios())
    for (const char* v : {s.name, s.area, s.deliveryPoint}) addText(values, v);
  for (const sandbox::CardOffer& c : sandbox::cardOffers()) {
    for (const char* v : {c.title, c.subTitle}) addText(values, v);
    for (const auto& [title, lines] : c.features) {
      addText(values, title);
      for (const char* line : lines) addText(values, line);
    }
    for (const char* line : c.description) addText(values, line);
  }
  std::ifstream places(EKYC_SANDBOX_DATA_DIR "/provinces.json");
  addStrings(values, Json::parse(places));
  std::function<void(const Json&)> typed = [&](const Json& j) {
    if (j.is_object() && (j.contains("fill") || j.contains("typeInto")) && j.contains("text"))
      values.insert(j["text"].get<std::string>());
    if (j.is_structured())
      for (const Json& child : j) typed(child);
  };
  // A journey that extends another types that one's texts too.
  for (const char* name : {"happy", "special", "resume"}) {
    std::ifstream journey(std::string(EKYC_SOURCE_DIR "/apps/ekyc-demo/journeys/") + name +
                          ".json");
    typed(Json::parse(journey));
  }
  return values;
}

// A letter or mark that English never needs: every accented Latin letter (Vietnamese uses
// them all: ă â đ ê ô ơ ư and the five tones), the combining tone marks, and the words and
// abbreviations of the Vietnamese screens that carry no accent.
bool looksVietnamese(const std::string& text, std::string* why) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    // U+00C0.. (Latin-1 letters), U+0100..U+024F, U+0300..U+036F, U+1E00..U+1EFF; the bullet
    // (U+2022) and the no-break space are not letters.
    const std::string rest = text.substr(i, 3);
    if (rest.rfind("\xE2\x80\xA2", 0) == 0 || rest.rfind("\xC2\xA0", 0) == 0) {
      i += rest[0] == '\xE2' ? 2 : 1;
      continue;
    }
    *why = "non-English letter at \"" + text.substr(i, 12) + "\"";
    return true;
  }
  static const std::regex words(R"(\b(CMND|CCCD|TKTT|TK|Quay)\b)");
  std::smatch m;
  if (std::regex_search(text, m, words)) {
    *why = "Vietnamese word \"" + m.str() + "\"";
    return true;
  }
  return false;
}

// Markup of the rich texts is no text: tags and entities go.
std::string plain(std::string text) {
  text = std::regex_replace(text, std::regex("<[^>]*>"), "");
  text = std::regex_replace(text, std::regex("&nbsp;"), " ");
  text = std::regex_replace(text, std::regex("\\\\n"), "\n");
  return text;
}

// The retry journey waits for a Vietnamese refusal text by design, so it stays out.
class EnglishScreens : public ::testing::TestWithParam<const char*> {};

TEST_P(EnglishScreens, NoVietnameseTextOnAnyScreen) {
  SandboxProcess sb;
  const std::string output = ekyc::testing::runDemoJourney(
      GetParam(), sb,
      "--journey-texts --config " EKYC_SOURCE_DIR "/apps/ekyc-demo/configs/en.json");
  ASSERT_NE(output.find("\nSUCCESS "), std::string::npos);

  std::set<std::string> allowed = allowedValues();
  // The opened account as the service sent it (its hold deadline "23:59 ngày ..." among them).
  const std::size_t success = output.find("\nSUCCESS ") + 9;
  const Json reply = Json::parse(output.substr(success, output.find('\n', success) - success));
  addStrings(allowed, Json::parse(reply["data"].get<std::string>()));
  // Longest first: a street inside a full address goes with the address.
  std::vector<std::string> byLength(allowed.begin(), allowed.end());
  std::sort(byLength.begin(), byLength.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });

  std::istringstream lines(output);
  std::string line;
  std::set<std::string> screens;
  int texts = 0, findings = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("TEXT ", 0) != 0) continue;
    ++texts;
    const std::size_t routeEnd = line.find(' ', 5);
    const std::size_t nameEnd = line.find(' ', routeEnd + 1);
    ASSERT_NE(nameEnd, std::string::npos) << line;
    screens.insert(line.substr(5, routeEnd - 5));
    std::string text = plain(line.substr(nameEnd + 1));
    for (const std::string& value : byLength)
      for (std::size_t at; (at = text.find(value)) != std::string::npos;)
        text.erase(at, value.size());
    if (std::string why; looksVietnamese(text, &why)) {
      ++findings;
      ADD_FAILURE() << why << " in: " << line;
    }
  }
  // The walk saw the flow up to the success page.
  EXPECT_TRUE(screens.count("EKycSuccess"));
  EXPECT_GT(texts, 100);
  std::printf("english_screens %s: %zu screens, %d texts, %zu allowed values, %d Vietnamese\n",
              GetParam(), screens.size(), texts, allowed.size(), findings);
}

INSTANTIATE_TEST_SUITE_P(Journeys, EnglishScreens, ::testing::Values("happy", "special", "resume"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
