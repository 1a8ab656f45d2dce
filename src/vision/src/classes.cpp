#include <array>
#include <stdexcept>

#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_validation_class.h"

namespace vision {
namespace {

constexpr const char* kPlaceCard = "Hãy đặt thẻ bên trong khung chụp";
constexpr const char* kPlaceDoc = "Vui lòng đưa giấy tờ tùy thân vào khung";
constexpr const char* kGlareCard = "Tránh để thẻ bị chói sáng hoặc che khuất thông tin";
constexpr const char* kGlareDoc = "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin";

struct CardRow {
  const char* name;
  const char* message;
  const char* screen;  // nullptr: same as message
};

constexpr std::array<CardRow, 27> kCardRows{{
    {"invalid_background", kPlaceCard, kPlaceDoc},
    {"valid_front_CCCD", "Mặt trước CCCD hợp lệ", nullptr},
    {"valid_back_CCCD", "Mặt sau CCCD hợp lệ", nullptr},
    {"valid_front_CMND", "Mặt trước CMND hợp lệ", nullptr},
    {"valid_back_CMND", "Mặt sau CMND hợp lệ", nullptr},
    {"invalid_hand_cover_CCCD_front", kGlareCard, kGlareDoc},
    {"invalid_hand_cover_CCCD_back", kGlareCard, kGlareDoc},
    {"invalid_cut_edge_CCCD_front", kPlaceCard, kPlaceDoc},
    {"invalid_cut_edge_CCCD_back", kPlaceCard, kPlaceDoc},
    {"invalid_spotlight_CCCD_front", kGlareCard, kGlareDoc},
    {"invalid_spotlight_CCCD_back", kGlareCard, kGlareDoc},
    {"invalid_hand_cover_CMND_front", kGlareCard, kGlareDoc},
    {"invalid_hand_cover_CMND_back", kGlareCard, kGlareDoc},
    {"invalid_cut_edge_CMND_front", kPlaceCard, kPlaceDoc},
    {"invalid_cut_edge_CMND_back", kPlaceCard, kPlaceDoc},
    {"invalid_spotlight_CMND_front", kGlareCard, kGlareDoc},
    {"invalid_spotlight_CMND_back", kGlareCard, kGlareDoc},
    {"valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ", nullptr},
    {"valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ", nullptr},
    {"invalid_spotlight_CHIP_front", kGlareCard, kGlareDoc},
    {"invalid_spotlight_CHIP_back", kGlareCard, kGlareDoc},
    {"invalid_hand_cover_CHIP_front", kGlareCard, kGlareDoc},
    {"invalid_hand_cover_CHIP_back", kGlareCard, kGlareDoc},
    {"invalid_cut_edge_CHIP_front", kPlaceCard, kPlaceDoc},
    {"invalid_cut_edge_CHIP_back", kPlaceCard, kPlaceDoc},
    {"valid_PASSPORT", "Hộ chiếu hợp lệ", nullptr},
    {"invalid_SIDE", "Hãy sử dụng đúng mặt thẻ", "Hãy sử dụng đúng mặt giấy tờ tùy thân"},
}};

const CardRow& row(CardValidationClass c) {
  const auto i = static_cast<std::size_t>(c);
  if (i >= kCardRows.size()) throw std::out_of_range("CardValidationClass");
  return kCardRows[i];
}

constexpr const char* kCovered = "Make sure your face is unobstructed";
constexpr const char* kCoveredVn = "Đảm bảo khuôn mặt không bị che khuất ";

struct FaceRow {
  const char* name;
  const char* en;
  const char* vn;
};

constexpr std::array<FaceRow, 15> kFaceRows{{
    {"VALID", "Valid Face", "Khuôn mặt hợp lệ"},
    {"HAND", kCovered, kCoveredVn},
    {"MASK", kCovered, kCoveredVn},
    {"SUNGLASSES", kCovered, kCoveredVn},
    {"COVER", kCovered, kCoveredVn},
    {"NO_FACE", "No face detected", "Không xác định được khuôn mặt"},
    {"SMALL_FACE", "Please move your face closer to the oval", "Đưa mặt lại gần khung chụp"},
    {"BIG_FACE", "Please move your face further from the oval", "Đưa mặt ra xa khung chụp"},
    {"TWO_FACE", "Make sure there is only 1 face in the frame",
     "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"},
    {"NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"},
    {"NO_FACE_RIGHT", "Turn right", "Quay phải"},
    {"NO_FACE_LEFT", "Turn left", "Quay trái"},
    {"MISS_TRACKING_FACE", "Please keep your face within the oval",
     "Giữ khuôn mặt trong khung chụp"},
    {"DEEPFAKE", "Invalid Face", "Khuôn mặt không hợp lệ"},
    {"CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"},
}};

const FaceRow& row(FaceValidationClass c) {
  const auto i = static_cast<std::size_t>(c);
  if (i >= kFaceRows.size()) throw std::out_of_range("FaceValidationClass");
  return kFaceRows[i];
}

}  // namespace

std::string name(CardValidationClass c) { return row(c).name; }
std::string toString(CardValidationClass c) {
  return std::string("CardValidationClass.") + row(c).name;
}
std::string message(CardValidationClass c) { return row(c).message; }
std::string getMessageFromCardValidationResult(CardValidationClass c) {
  const CardRow& r = row(c);
  return r.screen ? r.screen : r.message;
}

std::string name(FaceValidationClass c) { return row(c).name; }
std::string enMessage(FaceValidationClass c) { return row(c).en; }
std::string vnMessage(FaceValidationClass c) { return row(c).vn; }
std::string toString(FaceValidationClass c) {
  return std::string("FaceValidationClass.") + row(c).name;
}

bool isValidCardClass(CardValidationClass c) {
  using C = CardValidationClass;
  return c == C::valid_front_CCCD || c == C::valid_back_CCCD || c == C::valid_front_CMND ||
         c == C::valid_back_CMND || c == C::valid_front_chip || c == C::valid_back_chip ||
         c == C::valid_PASSPORT;
}

const std::vector<bool>& validCardClasses() {
  static const std::vector<bool> valid = [] {
    std::vector<bool> v;
    for (int i = 0; i < kCardModelClassCount; ++i)
      v.push_back(isValidCardClass(static_cast<CardValidationClass>(i)));
    return v;
  }();
  return valid;
}

}  // namespace vision
