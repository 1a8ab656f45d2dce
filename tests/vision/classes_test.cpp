// Texts of the card and face classes as the screens show them, and the SDK throttle.
#include <gtest/gtest.h>

#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/throttler.h"

using namespace vision;

// The texts below are typed from the product's text tables, not from classes.cpp, so that a wrong
// text is seen and not only a changed one. Two of them keep the tables' own typos, since the
// screens must show them as written: "găn chíp" (for "gắn chíp") and "traight" (for "straight").
constexpr const char* kPlace = "Hãy đặt thẻ bên trong khung chụp";
constexpr const char* kPlaceScreen = "Vui lòng đưa giấy tờ tùy thân vào khung";
constexpr const char* kGlare = "Tránh để thẻ bị chói sáng hoặc che khuất thông tin";
constexpr const char* kGlareScreen = "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin";

TEST(CardValidationClassTexts, EveryClassInModelOrder) {
  struct Row {
    const char* name;
    const char* message;
    const char* screen;  // nullptr: the same as the message
  };
  // Position i is the class of the model's output index i; the last is set only by the side rule.
  const Row rows[] = {
      {"invalid_background", kPlace, kPlaceScreen},
      {"valid_front_CCCD", "Mặt trước CCCD hợp lệ", nullptr},
      {"valid_back_CCCD", "Mặt sau CCCD hợp lệ", nullptr},
      {"valid_front_CMND", "Mặt trước CMND hợp lệ", nullptr},
      {"valid_back_CMND", "Mặt sau CMND hợp lệ", nullptr},
      {"invalid_hand_cover_CCCD_front", kGlare, kGlareScreen},
      {"invalid_hand_cover_CCCD_back", kGlare, kGlareScreen},
      {"invalid_cut_edge_CCCD_front", kPlace, kPlaceScreen},
      {"invalid_cut_edge_CCCD_back", kPlace, kPlaceScreen},
      {"invalid_spotlight_CCCD_front", kGlare, kGlareScreen},
      {"invalid_spotlight_CCCD_back", kGlare, kGlareScreen},
      {"invalid_hand_cover_CMND_front", kGlare, kGlareScreen},
      {"invalid_hand_cover_CMND_back", kGlare, kGlareScreen},
      {"invalid_cut_edge_CMND_front", kPlace, kPlaceScreen},
      {"invalid_cut_edge_CMND_back", kPlace, kPlaceScreen},
      {"invalid_spotlight_CMND_front", kGlare, kGlareScreen},
      {"invalid_spotlight_CMND_back", kGlare, kGlareScreen},
      {"valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ", nullptr},
      {"valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ", nullptr},
      {"invalid_spotlight_CHIP_front", kGlare, kGlareScreen},
      {"invalid_spotlight_CHIP_back", kGlare, kGlareScreen},
      {"invalid_hand_cover_CHIP_front", kGlare, kGlareScreen},
      {"invalid_hand_cover_CHIP_back", kGlare, kGlareScreen},
      {"invalid_cut_edge_CHIP_front", kPlace, kPlaceScreen},
      {"invalid_cut_edge_CHIP_back", kPlace, kPlaceScreen},
      {"valid_PASSPORT", "Hộ chiếu hợp lệ", nullptr},
      {"invalid_SIDE", "Hãy sử dụng đúng mặt thẻ", "Hãy sử dụng đúng mặt giấy tờ tùy thân"},
  };
  ASSERT_EQ(std::size(rows), std::size_t(kCardModelClassCount) + 1);
  ASSERT_EQ(static_cast<int>(CardValidationClass::invalid_SIDE), kCardModelClassCount);
  for (int i = 0; i < int(std::size(rows)); ++i) {
    const Row& r = rows[i];
    const auto cls = static_cast<CardValidationClass>(i);
    EXPECT_EQ(name(cls), r.name) << "index " << i;
    EXPECT_EQ(toString(cls), std::string("CardValidationClass.") + r.name);
    EXPECT_EQ(message(cls), r.message) << r.name;
    EXPECT_EQ(getMessageFromCardValidationResult(cls), r.screen ? r.screen : r.message) << r.name;
  }
}

TEST(FaceValidationClassTexts, EveryClassWithItsNameEnglishAndVietnamese) {
  constexpr const char* kCovered = "Make sure your face is unobstructed";
  constexpr const char* kCoveredVn = "Đảm bảo khuôn mặt không bị che khuất ";  // trailing space
  struct Row {
    FaceValidationClass cls;
    const char* name;
    const char* en;
    const char* vn;
  };
  using F = FaceValidationClass;
  const Row rows[] = {
      {F::VALID, "VALID", "Valid Face", "Khuôn mặt hợp lệ"},
      {F::HAND, "HAND", kCovered, kCoveredVn},
      {F::MASK, "MASK", kCovered, kCoveredVn},
      {F::SUNGLASSES, "SUNGLASSES", kCovered, kCoveredVn},
      {F::COVER, "COVER", kCovered, kCoveredVn},
      {F::NO_FACE, "NO_FACE", "No face detected", "Không xác định được khuôn mặt"},
      {F::SMALL_FACE, "SMALL_FACE", "Please move your face closer to the oval",
       "Đưa mặt lại gần khung chụp"},
      {F::BIG_FACE, "BIG_FACE", "Please move your face further from the oval",
       "Đưa mặt ra xa khung chụp"},
      {F::TWO_FACE, "TWO_FACE", "Make sure there is only 1 face in the frame",
       "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"},
      {F::NO_FACE_FRONT, "NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"},
      {F::NO_FACE_RIGHT, "NO_FACE_RIGHT", "Turn right", "Quay phải"},
      {F::NO_FACE_LEFT, "NO_FACE_LEFT", "Turn left", "Quay trái"},
      {F::MISS_TRACKING_FACE, "MISS_TRACKING_FACE", "Please keep your face within the oval",
       "Giữ khuôn mặt trong khung chụp"},
      {F::DEEPFAKE, "DEEPFAKE", "Invalid Face", "Khuôn mặt không hợp lệ"},
      {F::CLOSE_EYES, "CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(name(r.cls), r.name);
    EXPECT_EQ(toString(r.cls), std::string("FaceValidationClass.") + r.name);
    EXPECT_EQ(enMessage(r.cls), r.en) << r.name;
    EXPECT_EQ(vnMessage(r.cls), r.vn) << r.name;
  }
}

TEST(SdkThrottler, FirstOfABurstRunsTheRestIsLost) {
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
    Throttler t(300, [&] { return now; });
    std::vector<int> ran;
    for (int ms : c.offersMs) {
      now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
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
  t.dispose();
  t.run([&] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(t.running());
}
