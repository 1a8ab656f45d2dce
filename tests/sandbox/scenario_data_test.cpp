// The scenario tables and the province file agree with each other and with the module's input
// rules.
#include "provinces.h"
#include "scenarios.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

namespace {

// The test run has to set EKYC_SOURCE_DIR to the source root: the result of getenv goes straight
// into a std::string, which needs a non-null pointer.
sandbox::ProvinceTree tree() {
  return sandbox::ProvinceTree(std::string(std::getenv("EKYC_SOURCE_DIR")) +
                               "/apps/ekyc-sandbox/data/provinces.json");
}

TEST(ScenarioData, EveryTestValueCanBeTypedIntoTheModule) {
  // Ten digits, a 0 and then no second 0: 0900000001 matches, 0012345678 does not.
  const std::regex phone("^0[1-9][0-9]{8}$");
  std::set<std::string> phones, pids;
  for (const auto& r : sandbox::phoneScenarios()) {
    EXPECT_TRUE(std::regex_match(r.phone, phone)) << r.phone;
    // insert() reports false in second when the value is already in the set, so a repeated phone
    // fails here.
    EXPECT_TRUE(phones.insert(r.phone).second) << "twice: " << r.phone;
  }
  for (const auto& r : sandbox::profileScenarios()) {
    const size_t n = std::string(r.pid).size();
    // Only the length is checked, 9 or 12 characters.
    EXPECT_TRUE(n == 9 || n == 12) << r.pid;
    EXPECT_TRUE(pids.insert(r.pid).second) << "twice: " << r.pid;
  }
}

TEST(ScenarioData, EveryProfileAddressIsInTheProvinceFile) {
  const sandbox::ProvinceTree t = tree();
  for (const auto& r : sandbox::profileScenarios()) {
    SCOPED_TRACE(r.pid);
    // The three codes are looked up together, and an empty ward name is taken to mean that they do
    // not lead to a ward. Residence and current address are checked separately because they may
    // differ.
    EXPECT_FALSE(t.names(r.resProvince, r.resDistrict, r.resWard).ward.empty());
    EXPECT_FALSE(t.names(r.curProvince, r.curDistrict, r.curWard).ward.empty());
    // Each current province needs a branch of its own; a fallback to a branch in another province
    // would fail here.
    EXPECT_EQ(t.firstBranchOf(r.curProvince).provinceCode, r.curProvince);
  }
}

TEST(ScenarioData, ProvinceFileCodesAreUniqueAtEveryLevel) {
  const sandbox::ProvinceTree t = tree();
  // The sets live outside the loops, so a code may not repeat anywhere in the country, not just
  // within its parent.
  std::set<std::string> provinces, districts, wards, branches;
  for (const auto& p : t.withoutBranches()) {
    EXPECT_TRUE(provinces.insert(p["provinceCode"].get<std::string>()).second) << p["provinceCode"];
    for (const auto& d : p["districtsInfos"]) {
      EXPECT_TRUE(districts.insert(d["districtCode"].get<std::string>()).second)
          << d["districtCode"];
      for (const auto& w : d["wardsInfos"])
        EXPECT_TRUE(wards.insert(w["wardCode"].get<std::string>()).second) << w["wardCode"];
    }
  }
  // Branches are taken from the province level only, where each should be listed once.
  for (const auto& p : t.withBranches())
    for (const auto& b : p["branchInfos"])
      EXPECT_TRUE(branches.insert(b["branchCode"].get<std::string>()).second) << b["branchCode"];
  // The province count is exact, while the branch count is a lower bound that leaves room for
  // more.
  EXPECT_EQ(provinces.size(), 63u);
  EXPECT_GE(branches.size(), 20u);
}

}  // namespace
