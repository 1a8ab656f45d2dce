// Reply of "cardInfo": the debit-card offers, the first one being the default card type.
#pragma once

#include "apis/models/base_response_model.h"

namespace ekyc {

// One feature group of a card offer.
struct DescriptionNew {
  std::string title;
  std::vector<std::string> content;

  static constexpr auto fields() {
    using M = DescriptionNew;
    using namespace wire;
    return wire::fields(textList("content", &M::content), text("title", &M::title));
  }
  static constexpr auto jsonFields() {
    using M = DescriptionNew;
    using namespace wire;
    return wire::fields(text("title", &M::title), textList("content", &M::content));
  }
  EKYC_WIRE_MODEL_METHODS(DescriptionNew);
};

struct EKycCard {
  std::string cardType;  // sent back as cardRegister
  std::string title;
  std::string urlImg;  // file name of the card picture on the service
  std::vector<DescriptionNew> descriptionNew;
  std::vector<Json> description;

  // The feature groups are strict; a malformed scalar after them only ends the card's
  // reading, the card keeping what was read before it.
  static constexpr auto fields() {
    using M = EKycCard;
    using namespace wire;
    return wire::fields(
        list("descriptionNew", &M::descriptionNew),
        guarded(text("cardType", &M::cardType), text("title", &M::title), text("subTitle"),
                text("urlImg", &M::urlImg), anyList("description", &M::description),
                text("subTitleNewCard"), text("descriptionInfoCard"), text("subTitleInfoCard"),
                text("instructionLink")));
  }
  static constexpr auto jsonFields() {
    using M = EKycCard;
    using namespace wire;
    return wire::fields(text("cardType", &M::cardType), text("title", &M::title),
                        text("urlImg", &M::urlImg), list("descriptionNew", &M::descriptionNew),
                        anyList("description", &M::description));
  }
  EKYC_WIRE_MODEL_METHODS(EKycCard);
};

struct CardInfoResponseModel : BaseResponseModel {
  struct Data {
    std::vector<EKycCard> lstCard;  // key "cards", in the order of the reply

    static constexpr auto fields() { return wire::fields(wire::list("cards", &Data::lstCard)); }
    EKYC_WIRE_MODEL_METHODS(Data);
  };

  Data data;

  static constexpr auto fields() {
    using M = CardInfoResponseModel;
    return envelopeAnd(wire::object("data", &M::data));
  }
  EKYC_WIRE_MODEL_METHODS(CardInfoResponseModel);
};

}  // namespace ekyc
