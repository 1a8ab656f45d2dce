#pragma once

#include "sandbox_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

namespace sandbox_test {

using Json = nlohmann::ordered_json;
using ekyc::testing::HttpReply;
using ekyc::testing::SandboxProcess;

// One sandbox for the whole suite (starting one costs a key generation); each test resets it.
class SandboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override { sandbox().reset(); }

  static SandboxProcess& sandbox() { return *process_; }
  // The cases of a scope talk to `other`; the shared sandbox again after it.
  class Using {
   public:
    explicit Using(SandboxProcess& other) : saved_(std::exchange(process_, {})) {
      process_.reset(&other);
    }
    ~Using() {
      (void)process_.release();
      process_ = std::move(saved_);
    }
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;

   private:
    std::unique_ptr<SandboxProcess> saved_;
  };

  // JSON POST / GET with the module's headers; token adds "Authorization: Bearer".
  static HttpReply post(const std::string& path, const Json& body, const std::string& token = "");
  static HttpReply get(const std::string& path, const std::string& token = "");
  static Json json(const HttpReply& r);  // parsed body; fails the test when it is not JSON
  // HTTP 400 with a FAIL envelope whose message is "Dữ liệu không hợp lệ: <key>" (an upload's
  // may say why after the key).
  static ::testing::AssertionResult refusedNaming(const HttpReply& r, const std::string& key);

  // Registers phone + id and confirms OTP "123456"; returns the token.
  static std::string signIn(const std::string& phone, const std::string& idNumber);
  // The same, returning the OTP confirmation's reply.
  static Json signInReply(const std::string& phone, const std::string& idNumber);
  static Json journal();

 private:
  static std::unique_ptr<SandboxProcess> process_;
};

// Minimal real media files for the upload checks.
std::string makeJpeg(int width, int height);
// A video whose track header states width x height (0 x 0 by default).
std::string makeMp4(int width = 0, int height = 0);

}  // namespace sandbox_test
