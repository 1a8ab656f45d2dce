#pragma once

#include <optional>

#include "vision/image.h"
#include "vision/utils/card_validation_class.h"

namespace vision {

class CardValidationCallBack {
 public:
  virtual ~CardValidationCallBack() = default;
  // image: the picture to upload (covers 640 x 480).
  virtual void takePicture(std::optional<Image> image, CardValidationClass result,
                           bool isValid) = 0;
};

}  // namespace vision
