/*
 * Turns a card-check verdict into one sentence for the applicant in two steps: the switch picks a
 * source text, and a single translate call at the end puts it into the module's language. Each
 * accepted kind of card has its own text, while the refusals share three: wrong side, card outside
 * the frame, and glare or covered details.
 */
#include "step_three/card_verdict_text.h"

#include <QCoreApplication>

namespace ekyc {

QString cardVerdictText(vision::CardValidationClass verdict) {
  using C = vision::CardValidationClass;
  const char* text = nullptr;
  // There is no default branch: a value without a case leaves text null, and the caller gets an
  // empty string.
  switch (verdict) {
    case C::valid_front_CCCD:
      // The macro only marks the literal for extraction and yields it unchanged. Its context must
      // match the one given to translate() below, or the lookup fails and the Vietnamese source is
      // shown.
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt trước CCCD hợp lệ");
      break;
    case C::valid_back_CCCD:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt sau CCCD hợp lệ");
      break;
    case C::valid_front_CMND:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt trước CMND hợp lệ");
      break;
    case C::valid_back_CMND:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt sau CMND hợp lệ");
      break;
    // "găn chíp" as the screens have always shown it.
    case C::valid_front_chip:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt trước CCCD găn chíp hợp lệ");
      break;
    case C::valid_back_chip:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Mặt sau CCCD găn chíp hợp lệ");
      break;
    case C::valid_PASSPORT:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Hộ chiếu hợp lệ");
      break;
    case C::invalid_SIDE:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Hãy sử dụng đúng mặt giấy tờ tùy thân");
      break;
    // These verdicts all call for the same move, so invalid_cut_edge_CMND_back reads the same as
    // invalid_background.
    case C::invalid_background:
    case C::invalid_cut_edge_CCCD_front:
    case C::invalid_cut_edge_CCCD_back:
    case C::invalid_cut_edge_CMND_front:
    case C::invalid_cut_edge_CMND_back:
    case C::invalid_cut_edge_CHIP_front:
    case C::invalid_cut_edge_CHIP_back:
      text = QT_TRANSLATE_NOOP("CardVerdict", "Vui lòng đưa giấy tờ tùy thân vào khung");
      break;
    case C::invalid_hand_cover_CCCD_front:
    case C::invalid_hand_cover_CCCD_back:
    case C::invalid_spotlight_CCCD_front:
    case C::invalid_spotlight_CCCD_back:
    case C::invalid_hand_cover_CMND_front:
    case C::invalid_hand_cover_CMND_back:
    case C::invalid_spotlight_CMND_front:
    case C::invalid_spotlight_CMND_back:
    case C::invalid_spotlight_CHIP_front:
    case C::invalid_spotlight_CHIP_back:
    case C::invalid_hand_cover_CHIP_front:
    case C::invalid_hand_cover_CHIP_back:
      text = QT_TRANSLATE_NOOP("CardVerdict",
                               "Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin");
      break;
  }
  return text ? QCoreApplication::translate("CardVerdict", text) : QString();
}

}  // namespace ekyc
