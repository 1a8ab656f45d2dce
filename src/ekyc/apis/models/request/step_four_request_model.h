// Bodies of the step-four submits (4.1 personal details, 4.2 services) and of the final OTP
// confirmation.
#pragma once

#include "apis/models/wire_reader.h"

namespace ekyc {

// The address members carry the exact names that residentialAddress() and currentAddress() in
// address.h point to, so either address can be copied in or out as one Address. Renaming a member
// here breaks those templates for this model.
struct FourPointOneRequestModel {
  std::string gender;  // "0" male, "1" female
  // The same default is given again in the fields() table; change both together.
  bool isUSCitizen = false;
  std::string residentialProvince;
  std::string residentialProvinceCode;
  std::string residentialDistrict;
  std::string residentialDistrictCode;
  std::string residentialWard;
  std::string residentialWardCode;
  std::string residentialAddress;
  bool isUseCurAddress = false;
  // The three names come before the three codes here, unlike the residential block. address.h
  // picks members by name, so this order does not affect it.
  std::string currentProvince;
  std::string currentDistrict;
  std::string currentWard;
  std::string currentProvinceCode;
  std::string currentDistrictCode;
  std::string currentWardCode;
  std::string currentAddress;
  std::string uses;

  // The table holds member pointers and key names but no values, so one constexpr table serves
  // every instance. A new member also needs an entry here, as nothing else in the struct links it
  // to a JSON key.
  static constexpr auto fields() {
    using M = FourPointOneRequestModel;
    using namespace wire;
    // Qualified in spite of the using-directive: a bare fields(...) would find this static member
    // function first, which takes no arguments, and would not compile.
    return wire::fields(
        text("gender", &M::gender), boolean("isUSCitizen", &M::isUSCitizen, false),
        text("residentialProvince", &M::residentialProvince),
        text("residentialProvinceCode", &M::residentialProvinceCode),
        text("residentialDistrict", &M::residentialDistrict),
        text("residentialDistrictCode", &M::residentialDistrictCode),
        text("residentialWard", &M::residentialWard),
        text("residentialWardCode", &M::residentialWardCode),
        text("residentialAddress", &M::residentialAddress),
        boolean("isUseCurAddress", &M::isUseCurAddress, false),
        text("currentProvince", &M::currentProvince), text("currentDistrict", &M::currentDistrict),
        text("currentWard", &M::currentWard), text("currentProvinceCode", &M::currentProvinceCode),
        text("currentDistrictCode", &M::currentDistrictCode),
        text("currentWardCode", &M::currentWardCode), text("currentAddress", &M::currentAddress),
        text("uses", &M::uses));
  }
  EKYC_WIRE_MODEL_METHODS(FourPointOneRequestModel);
};

// Holds two addresses that address.h can handle whole: deliveryAddress() covers the receiveAtHome
// members and branchAddress() the branch ones. The branch has no ward members, which is why that
// helper passes null pointers for them.
struct FourPointTwoRequestModel {
  std::string answerQuestion;
  std::string cardRegister;
  std::string daoCode;
  std::string email;  // always "" when sent; the typed e-mail goes in emailRegisterLumo
  std::string emailRegisterLumo;
  // Three states: nullopt means no answer was set, which differs from an explicit false. Testing
  // the optional itself only tells whether a value is present, so read the value separately.
  std::optional<bool> isReceiveAtHome;
  std::optional<bool> isRegisterCard;
  std::optional<bool> isRegisterCardVirtual;
  std::string receiveAtHomeDetail;
  std::string receiveAtHomeDistrict;
  std::string receiveAtHomeDistrictCode;
  std::string receiveAtHomeProvince;
  std::string receiveAtHomeProvinceCode;
  // Spelled "Wards" here, not "Ward" as in the other addresses; deliveryAddress() and the JSON key
  // both rely on this spelling.
  std::string receiveAtHomeWards;
  std::string receiveAtHomeWardsCode;
  // The branch code and name are not part of Address, so setting the branch through
  // branchAddress() leaves both as they were and they must be assigned separately.
  std::string receiveCardBranchCode;
  std::string receiveCardBranchAddress;
  std::string receiveCardBranchProvince;
  std::string receiveCardBranchProvinceCode;
  std::string receiveCardBranchDistrict;
  std::string receiveCardBranchDistrictCode;
  std::string receiveCardBranchName;
  std::string secretQuestion;
  std::string userNameRegisterLumo;

  // In sending order, which differs from the declaration order above.
  static constexpr auto fields() {
    using M = FourPointTwoRequestModel;
    using namespace wire;
    // The branch members are split in this table: the code comes before secretQuestion and the
    // rest follow userNameRegisterLumo. Regrouping the entries would change the sending order.
    return wire::fields(text("answerQuestion", &M::answerQuestion),
                        text("cardRegister", &M::cardRegister), text("daoCode", &M::daoCode),
                        text("email", &M::email), text("emailRegisterLumo", &M::emailRegisterLumo),
                        optionalBoolean("isReceiveAtHome", &M::isReceiveAtHome),
                        optionalBoolean("isRegisterCard", &M::isRegisterCard),
                        optionalBoolean("isRegisterCardVirtual", &M::isRegisterCardVirtual),
                        text("receiveAtHomeDetail", &M::receiveAtHomeDetail),
                        text("receiveAtHomeDistrict", &M::receiveAtHomeDistrict),
                        text("receiveAtHomeDistrictCode", &M::receiveAtHomeDistrictCode),
                        text("receiveAtHomeProvince", &M::receiveAtHomeProvince),
                        text("receiveAtHomeProvinceCode", &M::receiveAtHomeProvinceCode),
                        text("receiveAtHomeWards", &M::receiveAtHomeWards),
                        text("receiveAtHomeWardsCode", &M::receiveAtHomeWardsCode),
                        text("receiveCardBranchCode", &M::receiveCardBranchCode),
                        text("secretQuestion", &M::secretQuestion),
                        text("userNameRegisterLumo", &M::userNameRegisterLumo),
                        text("receiveCardBranchAddress", &M::receiveCardBranchAddress),
                        text("receiveCardBranchProvince", &M::receiveCardBranchProvince),
                        text("receiveCardBranchProvinceCode", &M::receiveCardBranchProvinceCode),
                        text("receiveCardBranchDistrict", &M::receiveCardBranchDistrict),
                        text("receiveCardBranchDistrictCode", &M::receiveCardBranchDistrictCode),
                        text("receiveCardBranchName", &M::receiveCardBranchName));
  }
  EKYC_WIRE_MODEL_METHODS(FourPointTwoRequestModel);
};

// Ties an entered code to the session it confirms; the same two keys appear in the step-one
// confirmation body.
struct StepFourOTPConfirmRequestModel {
  std::string sessionToConfirmed;
  // Text rather than a number, so a code such as 012345 keeps its leading zero.
  std::string otp;

  static constexpr auto fields() {
    using M = StepFourOTPConfirmRequestModel;
    return wire::fields(wire::text("sessionToConfirmed", &M::sessionToConfirmed),
                        wire::text("otp", &M::otp));
  }
  EKYC_WIRE_MODEL_METHODS(StepFourOTPConfirmRequestModel);
};

}  // namespace ekyc
