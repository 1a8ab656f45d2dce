// Any camera frame and guide: conversion, crop and rotation either give an image or refuse the
// frame with FrameError (or a guide with invalid_argument); the card check of the frame reports
// once or refuses it. Sanitizers turn an out-of-bounds read into a crash, and -rss_limit_mb
// catches a declared size that is allocated before it is checked.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model_builder.h"
#include "vision/card_validation.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"

namespace {

using namespace vision;
namespace fbt = tflite::fb;

// A card model [1, 4, 4, 3] -> 26 constant scores, through the real reader.
std::unique_ptr<tflite::Interpreter> cardModel() {
  tflite::testing::ModelBuilder b;
  const int in = b.tensor("image", {1, 4, 4, 3});
  const int shape = b.constantInt("shape", {2}, {1, 48});
  const int flat = b.tensor("flat", {1, 48});
  fbt::ReshapeOptionsT reshape;
  reshape.new_shape = {1, 48};
  b.op(fbt::BuiltinOperator::RESHAPE, {in, shape}, {flat}, tflite::testing::options(reshape));
  std::vector<float> bias(26, 0.f);
  bias[1] = 1.f;
  const int w = b.constant("w", {26, 48}, std::vector<float>(26 * 48, 0.001f));
  const int bb = b.constant("b", {26}, bias);
  const int out = b.tensor("out", {1, 26});
  b.op(fbt::BuiltinOperator::FULLY_CONNECTED, {flat, w, bb}, {out},
       tflite::testing::options(fbt::FullyConnectedOptionsT{}));
  b.inputs({in});
  b.outputs({out});
  auto interpreter = tflite::Interpreter::fromBuffer(b.bytes());
  interpreter->allocate();
  return interpreter;
}

struct Count : CardValidationCallBack {
  int calls = 0;
  void takePicture(std::optional<Image>, CardValidationClass, bool) override { ++calls; }
};

std::optional<int> maybe(FuzzedDataProvider& in, int lo, int hi) {
  if (in.ConsumeBool()) return std::nullopt;
  return in.ConsumeIntegralInRange(lo, hi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto model = [] {
    setLogSink([](const std::string&) {});
    return cardModel();
  }();
  FuzzedDataProvider in(data, size);
  CameraImage frame;
  frame.format = in.PickValueInArray(
      {ImageFormatGroup::yuv420, ImageFormatGroup::bgra8888, ImageFormatGroup::unknown});
  // Sizes up to 2^17 on a side: far past the pixel limit, so that a declared size that is
  // allocated before it is checked shows as an out-of-memory.
  frame.width = in.ConsumeIntegralInRange(-2, 1 << 17);
  frame.height = in.ConsumeIntegralInRange(-2, 1 << 17);
  const int planes = in.ConsumeIntegralInRange(0, 3);
  for (int p = 0; p < planes; ++p) {
    Plane plane;
    plane.bytesPerRow = in.ConsumeIntegralInRange(-8, 1 << 18);
    plane.bytesPerPixel = maybe(in, -2, 8);
    plane.width = maybe(in, -2, 1 << 17);
    plane.height = maybe(in, -2, 1 << 17);
    plane.bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 1 << 16));
    frame.planes.push_back(std::move(plane));
  }
  SdkConfig cfg;
  cfg.screenSize = {in.ConsumeFloatingPointInRange(-10.0, 4000.0),
                    in.ConsumeFloatingPointInRange(-10.0, 4000.0)};
  cfg.maskView = {in.ConsumeFloatingPointInRange(-500.0, 4000.0),
                  in.ConsumeFloatingPointInRange(-500.0, 4000.0),
                  in.ConsumeFloatingPointInRange(-10.0, 4000.0),
                  in.ConsumeFloatingPointInRange(-10.0, 4000.0)};
  cfg.validationStep = in.ConsumeBool() ? ValidationStep::CARDFRONT : ValidationStep::CARDBACK;
  cfg.camera.sensorOrientation = in.PickValueInArray({0, 90, 180, 270, 45, -90});
  setPlatform(in.ConsumeBool() ? Platform::android : Platform::ios);

  try {
    if (std::optional<Image> img = ImageUtils::convertCameraImage(frame)) {
      ImageUtils::cropImage(*img, cfg);
      ImageUtils::resize(*img);
    }
  } catch (const FrameError&) {
  } catch (const std::invalid_argument&) {
  }
  try {
    ImageUtils::convertCameraImageCropped(frame, cfg);
  } catch (const FrameError&) {
  } catch (const std::invalid_argument&) {
  }
  try {
    ImageUtils::prepareFrame(frame, cfg);
  } catch (const FrameError&) {
  } catch (const std::invalid_argument&) {
  }
  Count count;
  CardValidation check(cfg, &count, model.get());
  try {
    check.detect(frame);
    if (count.calls != 1) __builtin_trap();  // a check that does not throw reports once
  } catch (const FrameError&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
