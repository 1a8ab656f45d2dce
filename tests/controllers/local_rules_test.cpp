// Rules the controllers apply before any request: field setters with their notifications,
// the OTP digits, the step-two range and tabs, the e-mail and user-name patterns, JPEG output.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>

#include "journey_fixture.h"
#include "session.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_three/jpeg_encoder.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"
#include "vision/runtime.h"

namespace ekyc {
namespace {

// The applicant's texts, as the product defines them (not the code's constants).
const QString kPhoneError = QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại.");
const QString kIdError = QStringLiteral("Số CMND không đúng định dạng");

// Every edit that changes what the field shows is announced, the first keystroke included: the
// screen binds to the controller and needs no workaround of its own.
TEST(StepOneFields, EveryChangeOfAFieldIsAnnounced) {
  // Declared before the controller that is built on it, so it is destroyed after it. The test also
  // reads the accepted number back from here.
  Session session;
  EKycStepOneNotifier n{session};
  QSignalSpy phone(&n, &EKycStepOneNotifier::phoneNumberChanged);
  n.setPhoneNumber(QStringLiteral("0"));
  EXPECT_EQ(phone.count(), 1);  // one digit
  // Nine digits, one short: accepted as an edit, and wrong only once validatePhoneNumber runs. The
  // signal count goes from 1 to 2 here and to 3 with the message.
  n.setPhoneNumber(QStringLiteral("091234567"));
  n.validatePhoneNumber();
  EXPECT_EQ(n.phoneNumberError(), kPhoneError);
  EXPECT_EQ(phone.count(), 3);  // the edit, then the message
  n.setPhoneNumber(QStringLiteral("0912345678"));
  EXPECT_TRUE(n.phoneNumberError().isEmpty());
  EXPECT_EQ(phone.count(), 4);  // number and lowered message in one signal
  n.setPhoneNumber(QStringLiteral("09123456789"));  // eleven: refused
  n.setPhoneNumber(QStringLiteral("0912345678"));   // the same: nothing changed
  EXPECT_EQ(n.phoneNumber(), QStringLiteral("0912345678"));
  EXPECT_EQ(session.phoneNumber(), QStringLiteral("0912345678"));
  EXPECT_EQ(phone.count(), 4);

  // The phone number is valid by now, so the ID is the only field at fault. Its message is raised
  // by onSubmit, not by the setter.
  n.setIdNumber(QStringLiteral("0123456789"));  // ten characters
  testing::run(n.onSubmit(0));
  EXPECT_EQ(n.idNumberError(), kIdError);
  // Created after the submit, so the signal for the message itself is not counted and the numbers
  // below start from zero.
  QSignalSpy id(&n, &EKycStepOneNotifier::idNumberChanged);
  // Eleven characters is still not an accepted length, yet the edit lowers the message: an edit
  // clears the old error and does not judge the new text.
  n.setIdNumber(QStringLiteral("01234567890"));
  EXPECT_TRUE(n.idNumberError().isEmpty());
  EXPECT_EQ(id.count(), 1);
  n.setIdNumber(QStringLiteral("0123456789012"));  // thirteen: refused
  EXPECT_EQ(n.idNumber(), QStringLiteral("01234567890"));
  EXPECT_EQ(id.count(), 1);
  n.setIdNumber(QStringLiteral("012345678901"));
  EXPECT_EQ(id.count(), 2);
}

// The rows pin the phone pattern to ten digits, a leading 0 and a second digit other than 0, and
// the ID to a length of 9 or 12. The two columns are checked independently, so one row can test an
// unrelated phone and ID.
TEST(StepOneFields, FormatsOfPhoneAndId) {
  struct Case {
    const char* phone;
    const char* id;
    bool phoneOk;
    bool idOk;
  };
  const Case cases[] = {
      {"0912345678", "123456789", true, true},
      {"0023456789", "123456789012", false, true},  // second digit 0
      {"0123456789", "12345678a", true,
       true},  // the pattern takes a second digit 1; no check of ID characters
      {"091234567", "12345678", false, false},
      {"1912345678", "1234567890", false, false},
      {"09123a5678", "12345678901", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EKycStepOneNotifier::isPhoneFormat(QString::fromLatin1(c.phone)), c.phoneOk)
        << c.phone;
    EXPECT_EQ(EKycStepOneNotifier::isIdFormat(QString::fromLatin1(c.id)), c.idOk) << c.id;
  }
}

TEST(OtpDigits, SixAtMostFirstDigitAndCompletion) {
  EKycOTPNotifier n{RunContext::current().session()};
  // Seven keys for six places: 4, 1, 2, 3, 5, 6 are kept in typing order and the 7 is dropped,
  // giving "412356".
  for (const char* d : {"4", "1", "2", "3", "5", "6", "7"}) n.setOtp(QString::fromLatin1(d));
  EXPECT_EQ(n.otp(), QStringLiteral("412356"));
  EXPECT_EQ(n.firstDigit(), QStringLiteral("4"));
  EXPECT_TRUE(n.isOtpComplete());
  n.subStractOtp();
  EXPECT_EQ(n.otp(), QStringLiteral("41235"));
  EXPECT_FALSE(n.isOtpComplete());
  n.setOtp(QStringLiteral("9"));
  EXPECT_TRUE(n.isOtpComplete());
  n.clearOtp();  // the completion flag is not touched by clearOtp
  EXPECT_TRUE(n.otp().isEmpty());
  EXPECT_TRUE(n.firstDigit().isEmpty());
  EXPECT_TRUE(n.isOtpComplete());
  n.subStractOtp();  // nothing to remove
  EXPECT_TRUE(n.otp().isEmpty());
}

TEST(OtpDigits, FewerThanSixDigitsAreRefusedWithoutARequest) {
  EKycOTPNotifier n{RunContext::current().session()};
  n.setOtp(QStringLiteral("1"));
  // With one digit typed both confirmations must end by themselves; run would throw if either
  // failed or hung. The digit stays, so the applicant can go on typing.
  testing::run(n.stepOneConfirmOTP(0));
  testing::run(n.stepFourConfirmOTP(0));
  EXPECT_FALSE(n.isLoading());
  EXPECT_EQ(n.otp(), QStringLiteral("1"));
}

TEST(StepTwoRules, RangeFollowsTheTypedLength) {
  EKycStepTwoNotifier n{RunContext::current().session()};
  n.initTailNumberTypeDropDownButtonList();
  // The rows sit on the edges of the ranges: up to 6 characters select type 0, 7 to 9 type 1, 10
  // to 12 type 2 and 13 to 15 type 3. Sixteen characters fall back to 0 rather than staying at 3;
  // one controller goes through all rows, so a type left over from the row before would show.
  const std::pair<const char*, int> cases[] = {{"", 0},
                                               {"12", 0},
                                               {"123", 0},
                                               {"123456", 0},
                                               {"1234567", 1},
                                               {"123456789", 1},
                                               {"1234567890", 2},
                                               {"123456789012", 2},
                                               {"1234567890123", 3},
                                               {"123456789012345", 3},
                                               {"1234567890123456", 0}};
  for (const auto& [text, type] : cases) {
    n.onTailNumberChanged(QString::fromLatin1(text));
    EXPECT_EQ(n.selectedTailNumberType(), type) << text;
    EXPECT_EQ(n.tailNumber(), QString::fromLatin1(text));
  }
  ASSERT_EQ(n.tailNumberTypes().size(), 4);
  EXPECT_EQ(n.tailNumberTypes().at(2).name, QStringLiteral("10 đến 12 số"));
  EXPECT_EQ(n.tailNumberTypes().at(3).value, QStringLiteral("13-15"));
}

TEST(StepTwoRules, PaidFlagOfAFeeText) {
  // An empty text counts as free, like a zero amount in either spelling, while a text that is no
  // number at all counts as paid.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "no"}, {"0.00", "no"}, {"1500000", "yes"}, {"12.5", "yes"}, {"", "no"}, {"abc", "yes"}};
  for (const auto& [fee, flag] : cases) {
    EXPECT_EQ(EKycStepTwoNotifier::paidFlag(QString::fromLatin1(fee)), QString::fromLatin1(flag))
        << fee;
  }
}

TEST(FeeSheet, FourRowsRebuiltNotAppended) {
  FeeDetailModalNotifier n;
  n.initLstFeeDetailModel();
  // The second call is the point of the test: a list that was appended to would hold eight rows.
  // The size is then asserted, not just expected, because at(3) needs four rows.
  n.initLstFeeDetailModel();
  ASSERT_EQ(n.lstFeeDetailModel().size(), 4);
  EXPECT_EQ(n.lstFeeDetailModel().at(1).example,
            QStringLiteral("Miễn phí số điện thoại\n0908080866\n28282828282\n996666666688"));
  EXPECT_EQ(n.lstFeeDetailModel().at(3).packageNameDescription, QStringLiteral("3- 6 ký tự"));
  EXPECT_EQ(n.lstFeeDetailModel().at(3).fee, QStringLiteral("50-300 tr"));
}

TEST(StepFourRules, EmailPatternWithItsRangeQuirk) {
  const std::pair<const char*, bool> cases[] = {
      {"a@b.c", true},       {"a@b.c trailing text", true},  // no end anchor
      {"a,b@host.vn", true},  // "+-/" is a range that takes the comma
      {"a+b@host.vn", true}, {"@host.vn", false},           {"a@host", false},
      {"a@ho-st.vn", false}, {"a b@host.vn", false},        {"", false},
  };
  for (const auto& [text, ok] : cases) {
    EXPECT_EQ(EKycStepFourNotifier::isEmailValid(QString::fromLatin1(text)), ok) << text;
  }
}

TEST(StepFourRules, AccountTypeOfTheSuccessEvent) {
  // An empty number is the ordinary account, and a number in phone format is the phone account.
  // The last three rows each miss that format in one way, by nine digits, a leading 1 or eleven
  // digits, and so fall into the remaining type.
  const std::pair<const char*, const char*> cases[] = {{"", "esothuong"},
                                                       {"0912345678", "phonenumber"},
                                                       {"091234567", "esodep"},
                                                       {"1912345678", "esodep"},
                                                       {"09123456789", "esodep"}};
  for (const auto& [number, type] : cases) {
    EXPECT_EQ(EKycStepFourNotifier::accountType(QString::fromLatin1(number)),
              QString::fromLatin1(type))
        << number;
  }
}

TEST(CardJpeg, BaselineQualityHundredKeepsThePicture) {
  QImage image(64, 40, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    // Smooth gradients that stay within a byte: the largest values are 63 * 4 = 252, 39 * 6 = 234
    // and (63 + 39) * 2 = 204. Hard edges or wrapped values would add compression error that says
    // nothing about the encoder's settings.
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 6, (x + y) * 2));
  }
  const QByteArray jpeg = encodeJpeg(image, 100);
  ASSERT_GT(jpeg.size(), 4);
  // FF D8 is the marker that starts a JPEG stream. The size assertion above keeps these two reads
  // in range.
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  // FF C0 opens a baseline frame and FF C2 a progressive one. Inside the compressed picture data
  // an FF byte is followed by 00 or a restart marker, so neither pair can come from there.
  EXPECT_TRUE(jpeg.contains(QByteArray("\xFF\xC0", 2))) << "not a baseline frame";
  EXPECT_FALSE(jpeg.contains(QByteArray("\xFF\xC2", 2)));
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(jpeg, "JPEG"));
  ASSERT_EQ(decoded.size(), image.size());
  // The largest difference of one colour channel at one pixel, not an average: a single channel
  // that is off by 7 fails the test.
  int worst = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb a = image.pixel(x, y), b = decoded.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  }
  EXPECT_LE(worst, 6);
  EXPECT_THROW(encodeJpeg(QImage(), 100), std::runtime_error);
}

}  // namespace
}  // namespace ekyc

// Screens start the asynchronous operations from QML through their C++ part (a coroutine
// returned to QML could never be destroyed): the call must reach the controller.
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include "shell/run_context.h"
#include "step_one/view/step_one_screen.h"

namespace ekyc {
namespace {

TEST(ScreensCallOperations, AnAsynchronousOperationRunsWhenQmlCallsIt) {
  // The run context's own controller, because StepOneScreen is given none here and its submit has
  // to be seen arriving at this one.
  EKycStepOneNotifier& n = *RunContext::current().stepOne();
  n.setPhoneNumber(QStringLiteral("0912345678"));  // ten digits: no error left from before
  ASSERT_TRUE(n.phoneNumberError().isEmpty());
  StepOneScreen screen;
  // Declared after the screen, so it is destroyed first: context properties are not owned by the
  // engine, and the objects behind them must outlive it.
  QQmlEngine engine;
  engine.rootContext()->setContextProperty(QStringLiteral("stepOne"), &n);
  engine.rootContext()->setContextProperty(QStringLiteral("screen"), &screen);
  QQmlComponent component(&engine);
  // The short number is set before the submit; with the ten digits from above there would be no
  // phone error to observe. onCompleted runs within create(), and the test runs no event loop
  // afterwards, so the message must be set by the time create() returns.
  component.setData(
      "import QtQml\nQtObject { Component.onCompleted: { stepOne.setPhoneNumber('0912'); "
      "screen.submit(0) } }",
      QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_EQ(n.phoneNumberError(), kPhoneError);
}

}  // namespace

// The camera screens bind modelStatus: empty with the built models, the refused file otherwise.
TEST(StepThreeModels, StatusNamesARefusedFileAndNotifiesOnChange) {
  EKycStepThreeNotifier notifier;
  QSignalSpy changed(&notifier, &EKycStepThreeNotifier::modelStatusChanged);
  // The models directory is set outside the notifier and would stay in force for later tests,
  // which is why it is set back to empty below.
  vision::setModelsDir("/nonexistent-models");
  notifier.checkModels();
  EXPECT_TRUE(notifier.modelStatus().contains(
      QStringLiteral("/nonexistent-models/models/face_detection_back.tflite: cannot be read")))
      << notifier.modelStatus().toStdString();
  notifier.checkModels();
  EXPECT_EQ(changed.count(), 1);  // unchanged: no second notification
  vision::setModelsDir(qEnvironmentVariable("EKYC_DATA_DIR").toStdString());
  notifier.checkModels();
  vision::setModelsDir("");
  EXPECT_EQ(notifier.modelStatus(), QString());
  // One change from empty to the refused file and one back to empty; the repeated check in between
  // added none.
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace ekyc
