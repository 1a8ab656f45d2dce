// One postal address as the step-four controller handles it. The wire models keep their flat
// keys ("residentialProvince", "receiveAtHomeWardsCode" ...); the tables below say which of a
// model's members make up each of its addresses, so a whole address is read or written at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ekyc {

struct Address {
  std::string province, provinceCode;
  std::string district, districtCode;
  std::string ward, wardCode;
  std::string street;  // house number and street, as typed
  bool operator==(const Address&) const = default;

  enum class Level { Province, District, Ward };
  // "province", "district" or "ward" (as the pickers name them); nullopt for any other text.
  static std::optional<Level> levelNamed(std::string_view name) {
    if (name == "province") return Level::Province;
    if (name == "district") return Level::District;
    if (name == "ward") return Level::Ward;
    return std::nullopt;
  }
  // Stores one level; the levels below it belonged to the earlier choice and are emptied.
  void choose(Level level, std::string code, std::string name) {
    switch (level) {
      case Level::Province:
        province = std::move(name), provinceCode = std::move(code);
        district.clear(), districtCode.clear();
        ward.clear(), wardCode.clear();
        break;
      case Level::District:
        district = std::move(name), districtCode = std::move(code);
        ward.clear(), wardCode.clear();
        break;
      case Level::Ward:
        ward = std::move(name), wardCode = std::move(code);
        break;
    }
  }
};

// The members of model M that hold one address; a null member is not carried (a branch has no
// ward).
template <class M>
struct AddressMembers {
  using Member = std::string M::*;
  Member province, provinceCode, district, districtCode, ward, wardCode, street;

  Address get(const M& m) const {
    Address a;
    auto take = [&m](std::string& to, Member from) {
      if (from) to = m.*from;
    };
    take(a.province, province);
    take(a.provinceCode, provinceCode);
    take(a.district, district);
    take(a.districtCode, districtCode);
    take(a.ward, ward);
    take(a.wardCode, wardCode);
    take(a.street, street);
    return a;
  }
  void set(M& m, const Address& a) const {
    auto put = [&m](Member to, const std::string& from) {
      if (to) m.*to = from;
    };
    put(province, a.province);
    put(provinceCode, a.provinceCode);
    put(district, a.district);
    put(districtCode, a.districtCode);
    put(ward, a.ward);
    put(wardCode, a.wardCode);
    put(street, a.street);
  }
};

// The permanent address of a lead view or of the personal-details form.
template <class M>
constexpr AddressMembers<M> residentialAddress() {
  return {&M::residentialProvince,     &M::residentialProvinceCode, &M::residentialDistrict,
          &M::residentialDistrictCode, &M::residentialWard,         &M::residentialWardCode,
          &M::residentialAddress};
}

// The current address, same models.
template <class M>
constexpr AddressMembers<M> currentAddress() {
  return {&M::currentProvince,     &M::currentProvinceCode, &M::currentDistrict,
          &M::currentDistrictCode, &M::currentWard,         &M::currentWardCode,
          &M::currentAddress};
}

// Where the card is delivered at home (services form).
template <class M>
constexpr AddressMembers<M> deliveryAddress() {
  return {&M::receiveAtHomeProvince,     &M::receiveAtHomeProvinceCode, &M::receiveAtHomeDistrict,
          &M::receiveAtHomeDistrictCode, &M::receiveAtHomeWards,        &M::receiveAtHomeWardsCode,
          &M::receiveAtHomeDetail};
}

// The branch where the card is collected (services lead view and form): its address; its code
// and name are members of their own.
template <class M>
constexpr AddressMembers<M> branchAddress() {
  return {&M::receiveCardBranchProvince,
          &M::receiveCardBranchProvinceCode,
          &M::receiveCardBranchDistrict,
          &M::receiveCardBranchDistrictCode,
          nullptr,
          nullptr,
          &M::receiveCardBranchAddress};
}

}  // namespace ekyc
