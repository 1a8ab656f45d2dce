#pragma once

#include <optional>
#include <string>

#include "vision/image.h"
#include "vision/utils/card_validation_class.h"

namespace vision {

class CardValidationCallBack {
 public:
  virtual ~CardValidationCallBack() = default;
  // image: the picture to upload (covers 640 x 480).
  virtual void takePicture(std::optional<Image> image, CardValidationClass result,
                           bool isValid) = 0;
  // The card model gave scores that cannot be ranked (called before takePicture, on the same
  // thread): the refusal that follows is no judgement of the card.
  virtual void noVerdict(const std::string& why) { (void)why; }
};

}  // namespace vision
