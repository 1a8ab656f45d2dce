// Classes of the card model (output index i is class i) plus the side rule's invalid_SIDE.
#pragma once

#include <string>
#include <vector>

namespace vision {

enum class CardValidationClass {
  invalid_background,
  valid_front_CCCD,
  valid_back_CCCD,
  valid_front_CMND,
  valid_back_CMND,
  invalid_hand_cover_CCCD_front,
  invalid_hand_cover_CCCD_back,
  invalid_cut_edge_CCCD_front,
  invalid_cut_edge_CCCD_back,
  invalid_spotlight_CCCD_front,
  invalid_spotlight_CCCD_back,
  invalid_hand_cover_CMND_front,
  invalid_hand_cover_CMND_back,
  invalid_cut_edge_CMND_front,
  invalid_cut_edge_CMND_back,
  invalid_spotlight_CMND_front,
  invalid_spotlight_CMND_back,
  valid_front_chip,
  valid_back_chip,
  invalid_spotlight_CHIP_front,
  invalid_spotlight_CHIP_back,
  invalid_hand_cover_CHIP_front,
  invalid_hand_cover_CHIP_back,
  invalid_cut_edge_CHIP_front,
  invalid_cut_edge_CHIP_back,
  valid_PASSPORT,
  invalid_SIDE,
};

constexpr int kCardModelClassCount = 26;  // invalid_SIDE is never a model output

// The class's name ("valid_front_CCCD"); toString gives "CardValidationClass.valid_front_CCCD".
std::string name(CardValidationClass c);
std::string toString(CardValidationClass c);

// The model classes that are a good card of some side (valid_* and the passport), indexed by
// model output: what a minimum confidence for "valid" applies to.
bool isValidCardClass(CardValidationClass c);
const std::vector<bool>& validCardClasses();

}  // namespace vision
