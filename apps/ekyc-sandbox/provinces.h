#pragma once

#include "envelope.h"

#include <filesystem>
#include <string>

namespace sandbox {

struct AddressNames {
  std::string province, district, ward;
};

struct BranchRef {
  std::string provinceName, provinceCode, districtName, districtCode, branchName, branchCode,
      branchAddress;
};

// The address tree of data/provinces.json (real provinces, districts, wards and branches).
class ProvinceTree {
 public:
  explicit ProvinceTree(
      const std::filesystem::path& file);  // throws on a missing or malformed file

  const Json& withoutBranches() const { return plain_; }  // every province, wards, no branches
  const Json& withBranches() const {
    return branched_;
  }  // provinces and districts that have branches

  AddressNames names(const std::string& province, const std::string& district,
                     const std::string& ward) const;
  const BranchRef* branch(const std::string& code) const;
  const BranchRef& firstBranchOf(
      const std::string& provinceCode) const;  // falls back to the first branch

 private:
  Json plain_;
  Json branched_;
  std::vector<BranchRef> branches_;
};

}  // namespace sandbox
