// The lead record in its two views: "get-lead" (screen 4.1) and "leadInfo" (screen 4.2).
// Keys the module does not keep are still read, so their type rules apply.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

// Not interchangeable with LeadInfoResponseModel, although many keys coincide: "id" is an integer
// in this view and a text in the other, and some defaults differ. A change to a shared key has to
// be considered for each view on its own.
struct LeadInfoResponseModel41 : BaseResponseModel {
  struct Data {
    // Held as text, so "false" is a non-empty value; compare the content and do not test for
    // emptiness.
    std::string isEtb;   // "true" / "false", any case
    std::string gender;  // "0" male, "1" female, else not chosen
    // An address takes seven texts: the free address line, then ward, district and province, each
    // as a name with its code. The residential and the current address have the same shape, so
    // code handling one can mirror the other.
    std::string residentialAddress;
    std::string residentialWard;
    std::string residentialWardCode;
    std::string residentialDistrict;
    std::string residentialDistrictCode;
    std::string residentialProvince;
    std::string residentialProvinceCode;
    // Stored apart from the residential address; nothing in this struct copies one into the other,
    // whatever isUseCurAddress says.
    std::string currentAddress;
    std::string currentWard;
    std::string currentWardCode;
    std::string currentDistrict;
    std::string currentDistrictCode;
    std::string currentProvince;
    std::string currentProvinceCode;
    // The initializer repeats the fallback given in the field table, so a fresh object and a reply
    // without the key agree on true. Change both together.
    bool isUseCurAddress = true;
    std::string uses;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      // Entries without a member only state a key's type. The yes/no keys are not uniform:
      // isUSCitizen and isUseCurAddress are booleans, while isEtb is a text.
      return wire::fields(
          integer("id"), text("lastStepName"), text("type"), text("channel"),
          text("isEtb", &M::isEtb), text("daoSale"), text("t24FullName"), text("status"),
          text("phone"), text("pid"), text("email"), text("dob"), text("gender", &M::gender),
          text("fullName"), text("residentialAddress", &M::residentialAddress),
          text("residentialWard", &M::residentialWard),
          text("residentialWardCode", &M::residentialWardCode),
          text("residentialDistrict", &M::residentialDistrict),
          text("residentialDistrictCode", &M::residentialDistrictCode),
          text("residentialProvince", &M::residentialProvince),
          text("residentialProvinceCode", &M::residentialProvinceCode),
          text("currentAddress", &M::currentAddress), text("currentWard", &M::currentWard),
          text("currentWardCode", &M::currentWardCode),
          text("currentDistrict", &M::currentDistrict),
          text("currentDistrictCode", &M::currentDistrictCode),
          text("currentProvince", &M::currentProvince),
          text("currentProvinceCode", &M::currentProvinceCode), boolean("isUSCitizen"),
          boolean("isUseCurAddress", &M::isUseCurAddress, true), text("uses", &M::uses),
          text("createdDate"), text("updatedDate"), text("pidIssueDate"), text("pidIssueLoc"));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = LeadInfoResponseModel41;
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(LeadInfoResponseModel41);
};

struct LeadInfoResponseModel : BaseResponseModel {
  struct Data {
    std::string type;  // "SPECIAL": a special account number was chosen in step 2
    std::string phone;
    std::string email;
    std::string residentialAddress;
    std::string residentialWard;
    std::string residentialWardCode;
    std::string residentialDistrict;
    std::string residentialDistrictCode;
    std::string residentialProvince;
    std::string residentialProvinceCode;
    std::string currentAddress;
    std::string currentWard;
    std::string currentWardCode;
    std::string currentDistrict;
    std::string currentDistrictCode;
    std::string currentProvince;
    std::string currentProvinceCode;
    std::string accountNumber;
    std::string receiveCardBranchCode;
    std::optional<bool> isRegisterCard;
    bool isReceiveAtHome = true;
    std::string cardRegister;
    std::string userNameRegisterLumo;
    std::string emailRegisterLumo;
    std::string daoCode;
    std::string introducer;
    std::string secretQuestion = "SQM";
    std::string answerQuestion;
    bool isZQTUserNamelExist = false;
    std::string nameInCard;
    std::optional<bool> isRegisterCardVirtual;
    std::string onlineFeeAmount;
    std::string feeCurrency;
    std::string receiveCardBranchProvince;
    std::string receiveCardBranchProvinceCode;
    std::string receiveCardBranchDistrict;
    std::string receiveCardBranchDistrictCode;
    std::string receiveCardBranchName;
    std::string receiveCardBranchAddress;
    bool isUseCurAddress = false;
    // Where the application stands: "5-0" / "COMPLETED" once the account is open.
    std::string lastStepCode;
    std::string status;
    std::string fullName;

    static constexpr auto fields() {
      using M = Data;
      using namespace wire;
      return wire::fields(
          text("id"), text("lastStepName"), text("lastStepCode", &M::lastStepCode),
          text("type", &M::type), text("isEtb"), text("status", &M::status), text("kycStatus"), text("kycStatusCreateDate"),
          text("kss1Status"), text("kss2Status"), text("phone", &M::phone), text("pid"),
          text("email", &M::email), text("dob"), text("gender"),
          text("fullName", &M::fullName), text("residentialAddress", &M::residentialAddress),
          text("residentialWard", &M::residentialWard),
          text("residentialWardCode", &M::residentialWardCode),
          text("residentialDistrict", &M::residentialDistrict),
          text("residentialDistrictCode", &M::residentialDistrictCode),
          text("residentialProvince", &M::residentialProvince),
          text("residentialProvinceCode", &M::residentialProvinceCode),
          text("currentAddress", &M::currentAddress), text("currentWard", &M::currentWard),
          text("currentWardCode", &M::currentWardCode),
          text("currentDistrict", &M::currentDistrict),
          text("currentDistrictCode", &M::currentDistrictCode),
          text("currentProvince", &M::currentProvince),
          text("currentProvinceCode", &M::currentProvinceCode), text("createdDate"),
          text("updatedDate"), text("accountNumber", &M::accountNumber), text("caStatus"),
          text("alCode"), text("receiveAtHomeProvince"), text("receiveAtHomeProvinceCode"),
          text("receiveAtHomeDistrict"), text("receiveAtHomeDistrictCode"),
          text("receiveAtHomeWards"), text("receiveAtHomeWardsCode"), text("receiveAtHomeDetail"),
          text("receiveCardBranchCode", &M::receiveCardBranchCode),
          optionalBoolean("isRegisterCard", &M::isRegisterCard),
          boolean("isReceiveAtHome", &M::isReceiveAtHome, true),
          text("cardRegister", &M::cardRegister),
          text("userNameRegisterLumo", &M::userNameRegisterLumo),
          text("emailRegisterLumo", &M::emailRegisterLumo), text("daoCode", &M::daoCode),
          text("introducer", &M::introducer), textOr("secretQuestion", &M::secretQuestion, "SQM"),
          text("answerQuestion", &M::answerQuestion), text("isZQTEmailExist"),
          boolean("isZQTUserNamelExist", &M::isZQTUserNamelExist, false),
          boolean("isCanRegisterCardVirtual"), text("nameInCard", &M::nameInCard),
          optionalBoolean("isRegisterCardVirtual", &M::isRegisterCardVirtual),
          text("onlineFeeAmount", &M::onlineFeeAmount), text("feeCurrency", &M::feeCurrency),
          text("uses"), text("receiveCardBranchProvince", &M::receiveCardBranchProvince),
          text("receiveCardBranchProvinceCode", &M::receiveCardBranchProvinceCode),
          text("receiveCardBranchDistrict", &M::receiveCardBranchDistrict),
          text("receiveCardBranchDistrictCode", &M::receiveCardBranchDistrictCode),
          text("receiveCardBranchName", &M::receiveCardBranchName),
          text("receiveCardBranchAddress", &M::receiveCardBranchAddress), text("companyCif"),
          boolean("isUseCurAddress", &M::isUseCurAddress, false), text("pidIssueDate"),
          text("pidIssueLoc"));
    }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = LeadInfoResponseModel;
    // The lead sits one level down, under "data"; the "status" listed in the Data table is the
    // lead's own and is not kept, so the status of this reply is the envelope's.
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(LeadInfoResponseModel);
};

}  // namespace ekyc
