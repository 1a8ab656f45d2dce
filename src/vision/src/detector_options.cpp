// The detector's two static option sets, apart from the model code so that the decoding
// links without the runtime.
#include "vision/ai_service/detector.h"

namespace vision {

const AnchorOption& Detector::anchorsOption() {
  static const AnchorOption o;
  return o;
}

const OptionsFace& Detector::options() {
  static const OptionsFace o;
  return o;
}

}  // namespace vision
