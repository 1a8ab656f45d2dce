#pragma once

// The test values of the sandbox: what an applicant types decides which reply comes back.
// docs/sandbox.md lists the same tables for people testing the module.

#include <string>
#include <vector>

namespace sandbox {

// Step one, chosen by the phone number typed (register, update-phone, OTP confirmation).
struct PhoneScenario {
  const char* phone;
  // register reply
  const char* registerStatus;  // "SUCCESS" or "FAIL"
  const char* registerCode;
  const char* registerMessage;
  bool sendsOtp;         // a sessionToConfirmed is issued
  bool tokenWithoutOtp;  // a jwt comes with the register reply
  const char* phoneDB;   // number already on record (LEAD-02)
  const char* phoneT24;  // number held by the core system (LEAD-09)
  // OTP confirmation reply (right OTP)
  const char* confirmCode;
  const char* confirmMessage;
  const char* lastStep;
  const char* type;
  bool refusalWithData = false;  // a "FAIL" register reply that still carries "data"
};

// The applicant's record, chosen by the ID number typed.
struct ProfileScenario {
  const char* pid;
  const char* fullName;
  const char* dob;     // dd/MM/yyyy
  const char* gender;  // "0" male, "1" female
  const char* doe;     // expiry date, "" for an old card
  const char* issueDate;
  const char* issueLoc;
  const char* email;
  const char* isEtb;
  // addresses: province / district / ward codes from provinces.json and the street
  const char* resProvince;
  const char* resDistrict;
  const char* resWard;
  const char* resStreet;
  const char* curProvince;
  const char* curDistrict;
  const char* curWard;
  const char* curStreet;
  bool isUseCurAddress;
  const char* uses;
  // services
  bool usernameExists;   // isZQTUserNamelExist
  const char* userName;  // when it exists
  const char* daoCode;
  const char* introducer;
  int registerCard;         // -1 null, 0 false, 1 true
  int registerCardVirtual;  // -1 null, 0 false, 1 true
  int cardOffers;           // 1 or 3
  // uploads: "" accept, otherwise the reply status ("FAIL" or "fail")
  const char* frontStatus;
  const char* frontMessage;
  const char* backStatus;
  const char* backMessage;
  const char* backType;
  const char* livenessStatus;
  const char* livenessMessage;
  // The refusal above for the first video only (a person who tries again passes).
  bool livenessRefusesOnce = false;
};

struct StaffScenario {
  const char* code;
  const char* name;
  const char* area;
  const char* deliveryPoint;
};

struct CardOffer {
  const char* cardType;
  const char* title;
  const char* subTitle;
  const char* urlImg;
  std::vector<std::pair<const char*, std::vector<const char*>>> features;
  std::vector<const char*> description;
};

inline constexpr const char* kRightOtp = "123456";
// The reply to a wrong OTP, and to every try on a handle that too many wrong ones locked: the
// module shows the message and counts the try as wrong.
inline constexpr const char* kOtpInvalidMessage = "Mã OTP không chính xác, vui lòng kiểm tra lại";
inline constexpr const char* kOtpLockedMessage =
    "Quý khách đã nhập sai mã OTP quá số lần cho phép, vui lòng thực hiện lại.";

const std::vector<PhoneScenario>& phoneScenarios();
const PhoneScenario& phoneScenario(
    const std::string& phone);  // the default row for any other number
const std::vector<ProfileScenario>& profileScenarios();
const ProfileScenario& profileScenario(
    const std::string& pid);  // the default row for any other number
const std::vector<StaffScenario>& staffScenarios();
const StaffScenario* staffScenario(const std::string& code);
const std::vector<CardOffer>& cardOffers();  // the three offers, default first

// Special-number search: suffixes with a fixed outcome.
inline constexpr const char* kSuffixNoNumbers = "0000";    // success with every group empty
inline constexpr const char* kSuffixServiceFail = "4444";  // "FAIL" envelope
// Holding an account number ending with this fails: someone else holds it.
inline constexpr const char* kTakenAccountTail = "13";

}  // namespace sandbox
