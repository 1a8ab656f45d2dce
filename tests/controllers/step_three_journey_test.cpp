// Step three against the sandbox: both card uploads with their reply rules and review routes,
// the private capture files, and the liveness video upload.
#include "journey_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

#include "apis/api_helper.h"
#include "helpers/navigator.h"
#include "step_three/capture_directory.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/jpeg_encoder.h"

namespace ekyc::testing {
namespace {

// Builds the same picture on each call, so a test can encode it again and compare bytes and hash
// with what was uploaded. Neither channel wraps at this size: red ends at 639 / 8 = 79 and green
// at 479 / 4 = 119.
QImage cardImage() {
  QImage image(640, 480, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb((x / 8) % 256, (y / 4) % 256, 120));
  }
  return image;
}

QStringList captureFiles() {
  return QDir(CaptureDirectory::path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// fromStdString() copies by length, so zero bytes inside the video do not cut it short.
QByteArray tinyMp4() { return QByteArray::fromStdString(minimalMp4()); }

// The callbacks handed to the notifier only count their calls. The tests read released and
// restarted to see whether an upload let go of the camera and whether closing the review started
// it again.
class StepThreeJourney : public Journey {
 protected:
  void start(const char* pid) {
    signIn(QStringLiteral("0900000001"), QString::fromLatin1(pid));
    camera = pushPage(QStringLiteral("EKycStepThreeFrontCamera"));
    // Forget the camera page's own push, so that later counts hold only what an upload pushes.
    m_pushed.clear();
    released = restarted = 0;
  }
  void upload(bool front) {
    auto release = [this] { ++released; };
    auto restart = [this] { ++restarted; };
    run(front ? notifier.uploadImageFront(cardImage(), release, restart)
              : notifier.uploadImageBack(cardImage(), release, restart));
  }
  EKycStepThreeNotifier notifier;
  int camera = 0;
  int released = 0;
  int restarted = 0;
};

TEST_F(StepThreeJourney, CardReplyRulesAndReviewRoutes) {
  struct Row {
    const char* pid;
    bool front;
    bool accepted;
    const char* error;  // the message under the guide when refused
  };
  const Row rows[] = {
      {"001099000001", true, true, ""},
      {"001099000011", true, false, "Ảnh mặt trước giấy tờ không hợp lệ, vui lòng chụp lại"},
      {"001099000012", true, false,
       "Không đọc được thông tin trên giấy tờ"},  // "fail": upper-cased for the front
      {"001099000013", false, false, "Mặt sau không khớp với mặt trước giấy tờ"},
      {"001099000014", false, true, ""},  // "fail" on the back is compared as received
      {"012345678", false, true, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.pid) + (row.front ? " front" : " back"));
    // Each row needs a fresh fixture. The framework has already called SetUp() once before the
    // body, so the loop tears down first, and the framework's final TearDown() pairs with the last
    // SetUp() here. The notifier is a member and is not rebuilt: it lives through all the rows.
    TearDown();
    SetUp();
    start(row.pid);
    if (!row.front) {
      upload(true);  // the back review shows the front's expiry date
      ASSERT_EQ(pushedNamed(QStringLiteral("EKycStepThreeFrontCameraReview")).size(), 1u);
      // Leave the front's review, then forget its push and its release, so that the checks below
      // count the back upload alone.
      Navigator::instance().pop();
      m_pushed.clear();
      released = restarted = 0;
    }
    upload(row.front);
    EXPECT_FALSE(notifier.isLoading());
    EXPECT_FALSE(row.front ? notifier.isCapturedFrontImage() : notifier.isCapturedBackImage());
    // Holds for refused rows as well as accepted ones: no capture file outlives the upload.
    EXPECT_TRUE(captureFiles().isEmpty());

    // back() takes the latest request, which matters if an earlier one went to the same path.
    const auto part =
        requestsTo(row.front ? EKycStepThreeNotifier::kFrontPath : EKycStepThreeNotifier::kBackPath)
            .back()["parts"][0];
    EXPECT_EQ(part["name"], "file");
    EXPECT_EQ(part["filename"], row.front ? "front.jpeg" : "back.jpeg");
    // Encoding the picture again at quality 100 must give exactly the uploaded bytes; a different
    // quality or a changed picture shows up in both size and hash.
    const QByteArray jpeg = encodeJpeg(cardImage(), 100);
    EXPECT_EQ(part["size"], jpeg.size());
    EXPECT_EQ(part["sha256"],
              QCryptographicHash::hash(jpeg, QCryptographicHash::Sha256).toHex().toStdString());

    const bool errorShown =
        row.front ? notifier.isCaptureFrontCameraError() : notifier.isCaptureBackCameraError();
    const QString errorText = row.front ? notifier.captureFrontCameraErrorMessage()
                                        : notifier.captureBackCameraErrorMessage();
    EXPECT_EQ(errorShown, !row.accepted);
    // An accepted row expects an empty text here, so a message left over from an earlier row would
    // fail.
    EXPECT_EQ(errorText, QString::fromUtf8(row.error));
    const QString review = row.front ? QStringLiteral("EKycStepThreeFrontCameraReview")
                                     : QStringLiteral("EKycStepThreeBackCameraReview");
    const auto reviews = pushedNamed(review);
    // Must stop the test on a mismatch, because reviews[0] is read below.
    ASSERT_EQ(reviews.size(), row.accepted ? 1u : 0u);
    EXPECT_EQ(released, row.accepted ? 1 : 0);
    if (!row.accepted) {
      // A refusal leaves the applicant on the camera page, with no review to check or close.
      EXPECT_EQ(Navigator::instance().current()->id, camera);
      continue;
    }
    const QVariantMap& args = reviews[0].args;
    // The review shows the uploaded file: the same bytes, a 640 x 480 picture.
    const QString prefix = QStringLiteral("data:image/jpeg;base64,");
    const QString url = args.value(QStringLiteral("imageUrl")).toString();
    ASSERT_TRUE(url.startsWith(prefix));
    const QByteArray shown = QByteArray::fromBase64(url.mid(prefix.size()).toLatin1());
    EXPECT_EQ(shown, jpeg);
    EXPECT_EQ(QImage::fromData(shown, "JPEG").size(), QSize(640, 480));
    EXPECT_FALSE(args.contains(QStringLiteral("image")));  // no page reads a second copy
    if (row.front) {
      EXPECT_EQ(args.value(QStringLiteral("name")).toString(), QStringLiteral("NGUYỄN VĂN AN"));
      EXPECT_EQ(args.value(QStringLiteral("pid")).toString(), QStringLiteral("001099000001"));
      EXPECT_EQ(args.value(QStringLiteral("dob")).toString(), QStringLiteral("15/03/1990"));
    } else {
      // The nine-digit number is the old kind of card: its back carries no expiry date, so "doe"
      // must be empty. The twelve-digit row expects "new_back" and the date 19/05/2034.
      const bool old = std::string(row.pid) == "012345678";
      EXPECT_EQ(args.value(QStringLiteral("type")).toString(),
                old ? QStringLiteral("old_back") : QStringLiteral("new_back"));
      EXPECT_EQ(args.value(QStringLiteral("doe")).toString(),
                old ? QString() : QStringLiteral("19/05/2034"));
      EXPECT_EQ(args.value(QStringLiteral("issueDate")).toString(),
                old ? QStringLiteral("12/10/2012") : QStringLiteral("09/09/2021"));
      EXPECT_FALSE(args.value(QStringLiteral("issueLoc")).toString().isEmpty());
    }
    // Closing the review starts the camera again.
    EXPECT_EQ(restarted, 0);
    Navigator::instance().pop();
    // The restart may come after pop() has returned, so wait for it instead of checking at once.
    EXPECT_TRUE(waitUntil([&] { return restarted == 1; }));
  }
}

// In both rows the video must be gone afterwards, so a refused upload removes it just as an
// accepted one does.
TEST_F(StepThreeJourney, LivenessUploadAcceptsOnlySuccessAndRemovesTheVideo) {
  struct Row {
    const char* pid;
    bool accepted;
    const char* message;
  };
  for (const Row& row : {Row{"001099000001", true, "Xác thực khuôn mặt thành công"},
                         Row{"001099000016", false, "Khuôn mặt không khớp với ảnh trên giấy tờ"}}) {
    SCOPED_TRACE(row.pid);
    TearDown();
    SetUp();
    start(row.pid);
    const QString video = EKycStepThreeLivenessNotifier::livenessVideoPath();
    EXPECT_TRUE(video.startsWith(CaptureDirectory::path()));
    QFile file(video);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tinyMp4());
    // Closing flushes the bytes to disk, so the upload reads the whole video.
    file.close();
    CaptureLivenessResponseModel reply;
    // The coroutine reaches its captures through the lambda object, a temporary that lives until
    // run() returns at the end of this statement. Storing the task first and running it later
    // would leave it with dangling captures.
    run([&]() -> QCoro::Task<> {
      reply = co_await EKycStepThreeLivenessNotifier::uploadLivenessVideo(video);
    }());
    EXPECT_EQ(EKycStepThreeLivenessNotifier::accepted(reply), row.accepted);
    EXPECT_EQ(reply.message, row.message);
    EXPECT_FALSE(QFile::exists(video));
    const auto part = requestsTo(ApiHelper::kLivenessPath).back()["parts"][0];
    EXPECT_EQ(part["filename"], "liveness.mp4");
  }
}

}  // namespace
}  // namespace ekyc::testing
