// Names of the card and face classes, and the SDK throttle.
#include <gtest/gtest.h>

#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/throttler.h"

using namespace vision;

// The names are typed from the model's class list, not from classes.cpp, so that a shifted row
// is seen. The vision layer gives no texts: the module words each verdict.
TEST(CardValidationClassNames, EveryClassInModelOrder) {
  // Position i is the class of the model's output index i; the last is set only by the side rule.
  const char* const names[] = {
      "invalid_background",
      "valid_front_CCCD",
      "valid_back_CCCD",
      "valid_front_CMND",
      "valid_back_CMND",
      "invalid_hand_cover_CCCD_front",
      "invalid_hand_cover_CCCD_back",
      "invalid_cut_edge_CCCD_front",
      "invalid_cut_edge_CCCD_back",
      "invalid_spotlight_CCCD_front",
      "invalid_spotlight_CCCD_back",
      "invalid_hand_cover_CMND_front",
      "invalid_hand_cover_CMND_back",
      "invalid_cut_edge_CMND_front",
      "invalid_cut_edge_CMND_back",
      "invalid_spotlight_CMND_front",
      "invalid_spotlight_CMND_back",
      "valid_front_chip",
      "valid_back_chip",
      "invalid_spotlight_CHIP_front",
      "invalid_spotlight_CHIP_back",
      "invalid_hand_cover_CHIP_front",
      "invalid_hand_cover_CHIP_back",
      "invalid_cut_edge_CHIP_front",
      "invalid_cut_edge_CHIP_back",
      "valid_PASSPORT",
      "invalid_SIDE",
  };
  // With 27 names the model must have 26 outputs, 0 to 25, and invalid_SIDE comes right behind
  // them at 26. ASSERT stops the test before the loop compares rows of a table with the wrong
  // length.
  ASSERT_EQ(std::size(names), std::size_t(kCardModelClassCount) + 1);
  ASSERT_EQ(static_cast<int>(CardValidationClass::invalid_SIDE), kCardModelClassCount);
  for (int i = 0; i < int(std::size(names)); ++i) {
    const auto cls = static_cast<CardValidationClass>(i);
    EXPECT_EQ(name(cls), names[i]) << "index " << i;
    // toString puts the type's name and a dot before the same name: index 0 gives
    // CardValidationClass.invalid_background.
    EXPECT_EQ(toString(cls), std::string("CardValidationClass.") + names[i]);
  }
}

TEST(FaceValidationClassNames, EveryClassInOrder) {
  const char* const names[] = {
      "VALID",
      "HAND",
      "MASK",
      "SUNGLASSES",
      "COVER",
      "NO_FACE",
      "SMALL_FACE",
      "BIG_FACE",
      "TWO_FACE",
      "NO_FACE_FRONT",
      "NO_FACE_RIGHT",
      "NO_FACE_LEFT",
      "MISS_TRACKING_FACE",
      "DEEPFAKE",
      "CLOSE_EYES",
  };
  // No extra row here: the 15 names are the whole enum, 0 to 14.
  ASSERT_EQ(std::size(names), std::size_t(kFaceValidationClassCount));
  for (int i = 0; i < int(std::size(names)); ++i) {
    const auto cls = static_cast<FaceValidationClass>(i);
    EXPECT_EQ(name(cls), names[i]) << "index " << i;
    EXPECT_EQ(toString(cls), std::string("FaceValidationClass.") + names[i]);
  }
}

TEST(SdkThrottler, FirstOfABurstRunsTheRestIsLost) {
  struct Case {
    const char* what;
    std::vector<int> offersMs;
    // Times of the offers that ran. In the last case the run at 301 holds the window until 601:
    // 500 is lost, 601 runs exactly 300 ms later, and 602 falls into the next window.
    std::vector<int> ranMs;
  } cases[] = {
      {"ten offers in 250 ms", {0, 25, 50, 75, 100, 125, 150, 175, 200, 250}, {0}},
      {"window ends at 300 ms", {0, 299, 300}, {0, 300}},
      {"a new window starts at each run", {0, 301, 500, 601, 602}, {0, 301, 601}},
  };
  for (const Case& c : cases) {
    // The first offer comes at the clock's zero point and must run, so a new throttler may not
    // take that point for an earlier run.
    auto now = std::chrono::steady_clock::time_point{};
    Throttler t(300, [&] { return now; });
    std::vector<int> ran;
    for (int ms : c.offersMs) {
      now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
      // The callback refers to the loop's ms, so it has to run inside this call or not at all.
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
  now += std::chrono::milliseconds(10);
  // Only 10 ms of the 300 have passed, so the second offer can run only because dispose closed the
  // window.
  t.dispose();
  t.run([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  // The second run opened a window of its own.
  EXPECT_TRUE(t.running());
}
