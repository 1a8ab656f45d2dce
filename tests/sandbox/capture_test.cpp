// Card and liveness uploads: outcomes by the applicant's ID number, real JPEG / MP4 checks.
#include "sandbox_test_util.h"

namespace sandbox_test {
namespace {

const std::string kFront = "/user-api/lead-auth/private/api/pid/front";
const std::string kBack = "/user-api/lead-auth/private/api/pid/back";
const std::string kLiveness = "/user-api/lead-auth/private/api/pid/liveness";

class Capture : public SandboxTest {
 protected:
  // Sends a single multipart part with the bearer token. The field name is a parameter so that a
  // test can send a wrongly named part.
  HttpReply upload(const std::string& path, const std::string& token, const std::string& filename,
                   const std::string& type, const std::string& content,
                   const std::string& field = "file") {
    return sandbox().upload(path, {{field, filename, type, content}},
                            {{"Authorization", "Bearer " + token}});
  }
  HttpReply front(const std::string& token) {
    return upload(kFront, token, "front.jpeg", "file/jpeg", jpeg_);
  }
  HttpReply back(const std::string& token) {
    return upload(kBack, token, "back.jpeg", "file/jpeg", jpeg_);
  }
  HttpReply liveness(const std::string& token) {
    return upload(kLiveness, token, "liveness.mp4", "file/mp4", makeMp4());
  }
  // Front and back send this same picture, so a different outcome can only come from the
  // applicant's ID number.
  const std::string jpeg_ = makeJpeg(320, 200);
};

struct UploadCase {
  const char* pid;
  // Compared exactly: "FAIL" and "fail" are different replies, and both occur in the cases.
  const char* front;  // reply status of each upload
  const char* back;
  // Must not be null, as the test reads its first character to choose a branch.
  const char* backType;  // "" when the back reply has no data
  const char* liveness;
};

TEST_F(Capture, OutcomesFollowTheIdNumber) {
  const UploadCase cases[] = {
      {"001099000001", "SUCCESS", "SUCCESS", "new_back", "SUCCESS"},
      {"001099000011", "FAIL", "SUCCESS", "new_back", "SUCCESS"},
      {"001099000012", "fail", "SUCCESS", "new_back", "SUCCESS"},
      {"001099000013", "SUCCESS", "FAIL", "", "SUCCESS"},
      {"001099000014", "SUCCESS", "fail", "new_back",
       "SUCCESS"},  // lower-case: the card data still comes
      {"012345678", "SUCCESS", "SUCCESS", "old_back", "SUCCESS"},
      {"001099000016", "SUCCESS", "SUCCESS", "new_back", "FAIL"},
  };
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.pid);
    // The phone stays the same for all cases; only the ID number selects the outcome.
    const std::string token = signIn("0900000001", c.pid);
    ASSERT_FALSE(token.empty());

    const HttpReply f = front(token);
    ASSERT_EQ(f.status, 200);
    const Json fj = json(f);
    EXPECT_EQ(fj["status"], c.front);
    // "fail" also lands in the else branch, where a message for the applicant is required. The
    // test then carries on: for 001099000011 the front fails, yet the back and the liveness upload
    // succeed with the same token.
    if (std::string(c.front) == "SUCCESS") {
      EXPECT_EQ(fj["data"]["pid"], c.pid);
      EXPECT_FALSE(fj["data"]["name"].get<std::string>().empty());
      EXPECT_TRUE(fj["data"]["code"].is_number_integer());
    } else {
      EXPECT_FALSE(fj["message"].get<std::string>().empty());
    }

    const Json bj = json(back(token));
    EXPECT_EQ(bj["status"], c.back);
    // Branches on the expected data, not on the status, because 001099000014 answers "fail" and
    // still returns the "new_back" data.
    if (*c.backType) {
      EXPECT_EQ(bj["data"]["type"], c.backType);
      EXPECT_FALSE(bj["data"]["issueDate"].get<std::string>().empty());
    } else {
      EXPECT_FALSE(bj["data"].contains("type"));
    }

    EXPECT_EQ(json(liveness(token))["status"], c.liveness);
  }
}

TEST_F(Capture, OldCardFrontHasNoExpiryDate) {
  // The nine-digit number stands for the old card and the twelve-digit one for the new card,
  // matching "old_back" and "new_back" above. For the old card "doe" is an empty string.
  const std::string oldCard = signIn("0900000001", "012345678");
  const std::string newCard = signIn("0900000001", "001099000001");
  EXPECT_EQ(json(front(oldCard))["data"]["doe"], "");
  EXPECT_EQ(json(front(newCard))["data"]["doe"], "15/03/2030");
}

TEST_F(Capture, PartsMustBeRealImagesAndVideo) {
  const std::string token = signIn("0900000001", "001099000001");
  // The eight-byte PNG signature and 64 zero bytes, 72 in all. The zeros are appended as a
  // std::string because a literal converted from a char pointer would end at the first of them.
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(64, '\0');
  // The cases cover another format, a valid start with its end cut off, and a wrong part name. The
  // truncated JPEG and MP4 keep their opening bytes, so a check of the signature alone would let
  // them pass.
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      {kFront, "file", "front.jpeg", png},
      {kFront, "file", "front.jpeg", jpeg_.substr(0, jpeg_.size() - 200)},
      {kBack, "file", "back.jpeg", makeMp4()},
      {kBack, "image", "back.jpeg", jpeg_},  // the part must be named "file"
      {kLiveness, "file", "liveness.mp4", jpeg_},
      {kLiveness, "file", "liveness.mp4", makeMp4().substr(0, 100)},
  };
  for (const auto& [path, field, filename, content] : cases) {
    // The size tells apart cases that share a path and a field, such as the two JPEG fronts.
    SCOPED_TRACE(path + " " + field + " " + std::to_string(content.size()));
    // The refusal has to name "file" in every case, even when the part was sent as "image".
    EXPECT_TRUE(refusedNaming(upload(path, token, filename, "file/jpeg", content, field), "file"));
  }
}

}  // namespace
}  // namespace sandbox_test
