// Texts of the card and face classes as the screens show them, and the SDK throttle.
#include <gtest/gtest.h>

#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/throttler.h"

using namespace vision;

// Each class has two texts: message() and the one shown on the screen. In these rows they agree
// for the valid classes and differ for the invalid ones. Several classes share a text: a cut edge
// reads like a missing card, and a covering hand like a spotlight.
TEST(CardValidationClassTexts, MessageAndScreenText) {
  using C = CardValidationClass;
  struct Case {
    C cls;
    const char* name;
    const char* message;
    const char* screen;
  } cases[] = {
      {C::invalid_background, "invalid_background", "Hãy đặt thẻ bên trong khung chụp",
       "Vui lòng đưa giấy tờ tùy thân vào khung"},
      {C::valid_front_CCCD, "valid_front_CCCD", "Mặt trước CCCD hợp lệ", "Mặt trước CCCD hợp lệ"},
      {C::valid_back_CMND, "valid_back_CMND", "Mặt sau CMND hợp lệ", "Mặt sau CMND hợp lệ"},
      {C::invalid_hand_cover_CCCD_front, "invalid_hand_cover_CCCD_front",
       "Tránh để thẻ bị chói sáng hoặc che khuất thông tin",
       "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin"},
      {C::invalid_cut_edge_CMND_back, "invalid_cut_edge_CMND_back",
       "Hãy đặt thẻ bên trong khung chụp", "Vui lòng đưa giấy tờ tùy thân vào khung"},
      {C::valid_front_chip, "valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ",
       "Mặt trước CCCD găn chíp hợp lệ"},
      {C::valid_back_chip, "valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ",
       "Mặt sau CCCD găn chíp hợp lệ"},
      {C::invalid_spotlight_CHIP_back, "invalid_spotlight_CHIP_back",
       "Tránh để thẻ bị chói sáng hoặc che khuất thông tin",
       "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin"},
      {C::invalid_cut_edge_CHIP_back, "invalid_cut_edge_CHIP_back",
       "Hãy đặt thẻ bên trong khung chụp", "Vui lòng đưa giấy tờ tùy thân vào khung"},
      {C::valid_PASSPORT, "valid_PASSPORT", "Hộ chiếu hợp lệ", "Hộ chiếu hợp lệ"},
      {C::invalid_SIDE, "invalid_SIDE", "Hãy sử dụng đúng mặt thẻ",
       "Hãy sử dụng đúng mặt giấy tờ tùy thân"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name(c.cls), c.name);
    // The prefix is made a std::string because two character pointers cannot be added.
    EXPECT_EQ(toString(c.cls), std::string("CardValidationClass.") + c.name);
    EXPECT_EQ(message(c.cls), c.message) << c.name;
    EXPECT_EQ(getMessageFromCardValidationResult(c.cls), c.screen) << c.name;
  }
  // The model's index i is class i.
  EXPECT_EQ(static_cast<int>(C::valid_front_chip), 17);
  // The model's output position is cast straight to a class, so the numbers 0 to 25 must not move.
  // A class put in between would shift all later ones.
  EXPECT_EQ(static_cast<int>(C::valid_PASSPORT), 25);
  // With 26 model classes, invalid_SIDE is number 26, the first one past the model's outputs, so
  // no score can select it.
  EXPECT_EQ(static_cast<int>(C::invalid_SIDE), kCardModelClassCount);
}

TEST(FaceValidationClassTexts, NameEnglishAndVietnamese) {
  using F = FaceValidationClass;
  // The texts are compared byte for byte, including the space at the end of the Vietnamese HAND
  // and COVER texts. Those two classes share their texts in both languages, so a user cannot tell
  // them apart, while their names differ.
  struct Case {
    F cls;
    const char* name;
    const char* en;
    const char* vn;
  } cases[] = {
      {F::VALID, "VALID", "Valid Face", "Khuôn mặt hợp lệ"},
      {F::HAND, "HAND", "Make sure your face is unobstructed",
       "Đảm bảo khuôn mặt không bị che khuất "},
      {F::COVER, "COVER", "Make sure your face is unobstructed",
       "Đảm bảo khuôn mặt không bị che khuất "},
      {F::NO_FACE, "NO_FACE", "No face detected", "Không xác định được khuôn mặt"},
      {F::SMALL_FACE, "SMALL_FACE", "Please move your face closer to the oval",
       "Đưa mặt lại gần khung chụp"},
      {F::BIG_FACE, "BIG_FACE", "Please move your face further from the oval",
       "Đưa mặt ra xa khung chụp"},
      {F::TWO_FACE, "TWO_FACE", "Make sure there is only 1 face in the frame",
       "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"},
      {F::NO_FACE_FRONT, "NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"},
      {F::NO_FACE_LEFT, "NO_FACE_LEFT", "Turn left", "Quay trái"},
      {F::MISS_TRACKING_FACE, "MISS_TRACKING_FACE", "Please keep your face within the oval",
       "Giữ khuôn mặt trong khung chụp"},
      {F::CLOSE_EYES, "CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name(c.cls), c.name);
    EXPECT_EQ(toString(c.cls), std::string("FaceValidationClass.") + c.name);
    EXPECT_EQ(enMessage(c.cls), c.en) << c.name;
    EXPECT_EQ(vnMessage(c.cls), c.vn) << c.name;
  }
}

// An offer inside the window is dropped, not kept for later. The window is counted from the last
// offer that ran, so dropped offers do not extend it.
TEST(SdkThrottler, FirstOfABurstRunsTheRestIsLost) {
  // At 299 ms the first window is still open and at 300 ms it is over. In the last row the run at
  // 301 opens a window up to 601, so 500 is lost, 601 runs and 602 is lost again.
  struct Case {
    const char* what;
    std::vector<int> offersMs;
    std::vector<int> ranMs;
  } cases[] = {
      {"ten offers in 250 ms", {0, 25, 50, 75, 100, 125, 150, 175, 200, 250}, {0}},
      {"window ends at 300 ms", {0, 299, 300}, {0, 300}},
      {"a new window starts at each run", {0, 301, 500, 601, 602}, {0, 301, 601}},
  };
  for (const Case& c : cases) {
    auto now = std::chrono::steady_clock::time_point{};
    // The throttler reads the time through this lambda, which refers to the local variable, so the
    // test moves the clock by assignment and needs no sleeping.
    Throttler t(300, [&] { return now; });
    std::vector<int> ran;
    for (int ms : c.offersMs) {
      // Offers are times since the start, not gaps, so the clock is set anew each time and not
      // advanced.
      now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
      // The action refers to the loop variable, so it has to run inside run() and not after it.
      t.run([&] { ran.push_back(ms); });
    }
    EXPECT_EQ(ran, c.ranMs) << c.what;
  }
}

TEST(SdkThrottler, DisposeEndsTheWindow) {
  auto now = std::chrono::steady_clock::time_point{};
  Throttler t(300, [&] { return now; });
  int runs = 0;
  t.run([&] { ++runs; });
  // Only 10 of the 300 ms have passed, so without dispose() the second action would be dropped.
  now += std::chrono::milliseconds(10);
  t.dispose();
  t.run([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  // The second run has opened a window of its own, so a disposed throttler remains usable.
  EXPECT_TRUE(t.running());
}
