/*
 * Turns the card and face verdict enums into text and tells which card classes count as valid. An
 * enum's integer value is its index into a name table, so table order and enum order must stay in
 * step. The plain and the prefixed text forms share one range-checked lookup per enum, which
 * throws instead of reading past the table. Card validity is decided in a single predicate, and
 * the per-class flag list is filled from it, so the two cannot disagree.
 */
#include <array>
#include <stdexcept>

#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_validation_class.h"

namespace vision {
namespace {

// Names only: what the applicant reads for a verdict is the module's, in its language.
constexpr std::array<const char*, 27> kCardNames{{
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
}};

const char* cardName(CardValidationClass c) {
  // A negative value wraps to a huge unsigned number, so the single comparison below rejects both
  // ends of the range.
  const auto i = static_cast<std::size_t>(c);
  if (i >= kCardNames.size()) throw std::out_of_range("CardValidationClass");
  return kCardNames[i];
}

constexpr std::array<const char*, 15> kFaceNames{{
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
}};

const char* faceName(FaceValidationClass c) {
  const auto i = static_cast<std::size_t>(c);
  if (i >= kFaceNames.size()) throw std::out_of_range("FaceValidationClass");
  return kFaceNames[i];
}

}  // namespace

std::string name(CardValidationClass c) { return cardName(c); }
std::string toString(CardValidationClass c) {
  return std::string("CardValidationClass.") + cardName(c);
}

std::string name(FaceValidationClass c) { return faceName(c); }
std::string toString(FaceValidationClass c) {
  return std::string("FaceValidationClass.") + faceName(c);
}

bool isValidCardClass(CardValidationClass c) {
  using C = CardValidationClass;
  // A class missing from this list counts as invalid, so a newly added valid card must be named
  // here as well.
  return c == C::valid_front_CCCD || c == C::valid_back_CCCD || c == C::valid_front_CMND ||
         c == C::valid_back_CMND || c == C::valid_front_chip || c == C::valid_back_chip ||
         c == C::valid_PASSPORT;
}

const std::vector<bool>& validCardClasses() {
  // Built on the first call and then shared; the language makes this initialisation happen once
  // even with several threads.
  static const std::vector<bool> valid = [] {
    std::vector<bool> v;
    for (int i = 0; i < kCardModelClassCount; ++i)
      v.push_back(isValidCardClass(static_cast<CardValidationClass>(i)));
    return v;
  }();
  return valid;
}

}  // namespace vision
