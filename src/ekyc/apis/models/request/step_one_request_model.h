// Bodies of the step-one register / update-phone and OTP confirmation calls.
#pragma once

#include "apis/models/wire_reader.h"

namespace ekyc {

// All members are text and start as "", so one that the caller does not fill is an empty string.
struct StepOneRequestModel {
  std::string phone;
  std::string pid;
  std::string channel;
  std::string partnerCode;

  static constexpr auto fields() {
    using M = StepOneRequestModel;
    // Each key is spelled like its member, but only the literal reaches the JSON, so renaming a
    // member leaves the key unchanged.
    return wire::fields(wire::text("phone", &M::phone), wire::text("pid", &M::pid),
                        wire::text("channel", &M::channel),
                        wire::text("partnerCode", &M::partnerCode));
  }
  EKYC_WIRE_MODEL_METHODS(StepOneRequestModel);
};

// Repeats the four members of StepOneRequestModel and adds the session and the code. The structs
// are unrelated types, so a shared key must be changed in both.
struct StepOneConfirmOTPRequestModel {
  std::string phone;
  std::string pid;
  std::string channel;
  std::string sessionToConfirmed;
  std::string otp;
  std::string partnerCode;

  static constexpr auto fields() {
    using M = StepOneConfirmOTPRequestModel;
    return wire::fields(wire::text("phone", &M::phone), wire::text("pid", &M::pid),
                        wire::text("channel", &M::channel),
                        wire::text("sessionToConfirmed", &M::sessionToConfirmed),
                        wire::text("otp", &M::otp), wire::text("partnerCode", &M::partnerCode));
  }
  EKYC_WIRE_MODEL_METHODS(StepOneConfirmOTPRequestModel);
};

}  // namespace ekyc
