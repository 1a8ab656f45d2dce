/*
 * Loads the address file once and derives three views from it: the full tree with its branch lists
 * emptied, a tree cut down to places that have branches, and a flat branch list. The lookups scan
 * these views and change nothing, so pointers and references to branches stay good as long as the
 * tree lives.
 */
#include "provinces.h"

#include <fstream>
#include <stdexcept>

namespace sandbox {

namespace {
Json branchesOf(const Json& node) {
  return node.contains("branchInfos") ? node["branchInfos"] : Json::array();
}
}  // namespace

ProvinceTree::ProvinceTree(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // With exceptions off, bad JSON comes back as a discarded value, so it ends in the same error as
  // a missing provinceInfos.
  Json doc = Json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("provinceInfos") || !doc["provinceInfos"].is_array())
    throw std::runtime_error("malformed " + file.string());

  plain_ = Json::array();
  branched_ = Json::array();
  for (const Json& p : doc["provinceInfos"]) {
    Json plainP = p;
    plainP["branchInfos"] = Json::array();
    Json branchedP = p;
    Json provinceBranches = Json::array();
    Json branchedDistricts = Json::array();
    for (Json& d : plainP["districtsInfos"]) d["branchInfos"] = Json::array();
    for (const Json& d : p["districtsInfos"]) {
      Json db = branchesOf(d);
      // A district without branches is left out of the branched tree. If one of three districts
      // has two branches, the province keeps that district alone and lists both branches.
      if (db.empty()) continue;
      for (const Json& b : db) {
        provinceBranches.push_back(b);
        branches_.push_back({p["provinceName"], p["provinceCode"], d["districtName"],
                             d["districtCode"], b["branchName"], b["branchCode"],
                             b["branchAddress"]});
      }
      branchedDistricts.push_back(d);
    }
    // Must come before the check below: a province without branches still belongs in the plain
    // tree.
    plain_.push_back(std::move(plainP));
    if (provinceBranches.empty()) continue;
    branchedP["districtsInfos"] = branchedDistricts;
    branchedP["branchInfos"] = provinceBranches;
    branched_.push_back(std::move(branchedP));
  }
  // firstBranchOf falls back to branches_.front(), which needs at least one entry.
  if (branches_.empty()) throw std::runtime_error("no branches in " + file.string());
}

// Codes are matched from the top down, so a ward is found only under its own district and
// province. A code that does not match leaves its name, and those below it, empty.
AddressNames ProvinceTree::names(const std::string& province, const std::string& district,
                                 const std::string& ward) const {
  AddressNames n;
  for (const Json& p : plain_) {
    if (p["provinceCode"] != province) continue;
    n.province = p["provinceName"];
    for (const Json& d : p["districtsInfos"]) {
      if (d["districtCode"] != district) continue;
      n.district = d["districtName"];
      for (const Json& w : d["wardsInfos"])
        if (w["wardCode"] == ward) n.ward = w["wardName"];
    }
  }
  return n;
}

// Returns null for an unknown code.
const BranchRef* ProvinceTree::branch(const std::string& code) const {
  for (const BranchRef& b : branches_)
    if (b.branchCode == code) return &b;
  return nullptr;
}

const BranchRef& ProvinceTree::firstBranchOf(const std::string& provinceCode) const {
  for (const BranchRef& b : branches_)
    if (b.provinceCode == provinceCode) return b;
  return branches_.front();
}

}  // namespace sandbox
