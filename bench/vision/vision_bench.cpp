// Vision figures: frame conversion against libyuv, the card check of one capture, the
// detector worker's work per frame and the liveness inference, on the module's own model
// files. 1280 x 720 frames, one thread, at least 200 runs per figure; each ratio times the two
// sides alternately on the same frame.
#include <libyuv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench.h"
#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/card_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/isolates.h"

namespace {

using namespace vision;

const char* kernelName(YuvKernel k) {
  switch (k) {
    case YuvKernel::avx2:
      return "avx2";
    case YuvKernel::sse2:
      return "sse2";
    default:
      return "scalar";
  }
}

// A 1280 x 720 frame filled with the face photo when it is there, a gradient otherwise, for the
// conversions (their cost depends only on the size).
Image benchImage(const bench::Options& o) {
  Image img(1280, 720);
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) img.setPixel(x, y, rgba(x * 255 / 1279, y * 255 / 719, 128));
  const std::string photo = std::string(EKYC_BENCH_SOURCE_DIR) + "/data/astronaut.png";
  if (std::filesystem::exists(photo)) {
    const Image p = io::readImage(photo);
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x)
        img.setPixel(x, y, p.getPixel(x * p.width / 1280, y * p.height / 720));
  }
  return img;
}

// The upright 720 x 1280 frame of the selfie screen: the photo at twice its size, its face
// (about 190 pixels wide) in the middle of the guide, so that the face check decodes a real face.
Image selfieFrame(const Image& landscape) {
  const std::string photo = std::string(EKYC_BENCH_SOURCE_DIR) + "/data/astronaut.png";
  if (!std::filesystem::exists(photo)) return copyRotate(landscape, 90);
  const Image p = io::readImage(photo);
  Image img(720, 1280);
  for (int y = 0; y < 1280; ++y)
    for (int x = 0; x < 720; ++x)
      img.setPixel(x, y,
                   p.getPixel(std::clamp(225 + (x - 360) / 2, 0, p.width - 1),
                              std::clamp(135 + (y - 640) / 2, 0, p.height - 1)));
  return img;
}

std::unique_ptr<tflite::Interpreter> load(const bench::Options& o, const std::string& key) {
  const std::string path = o.dataDir + "/" + key;
  if (!std::filesystem::exists(path)) {
    std::printf("# missing %s\n", path.c_str());
    return nullptr;
  }
  auto in = tflite::Interpreter::fromFile(path);
  in->allocate();
  return in;
}

struct Ignore : CardValidationCallBack {
  void takePicture(std::optional<Image>, CardValidationClass, bool) override {}
};

// Milliseconds of one call.
template <class Fn>
double msOf(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

constexpr int kMinIterations = 200;

void visionSection(const bench::Options& given) {
  bench::Options o = given;
  o.iterations = std::max(o.iterations, kMinIterations);
  setLogSink([](const std::string&) {});  // keep diagnostics out of the figures
  const Image image = benchImage(o);
  const CameraImage yuv = io::toYuv420Frame(image, 1);
  const CameraImage bgra = io::toBgraFrame(image);

  // Ours, and bit-exactness against the formula on the same frame.
  std::printf("# yuv kernel: %s\n", kernelName(activeYuvKernel()));
  std::printf("tflite_kernels: %s\n", tflite::kernelSet());
  // Into a reused image against libyuv's full-range conversion (the same formula) into a
  // reused buffer, alternately on the same frame; then ours with a new image per frame.
  Image ours;
  std::vector<std::uint8_t> argb(1280 * 720 * 4);
  std::vector<double> oursMs, libyuvMs;
  for (int round = -3; round < o.iterations; ++round) {
    const double a = msOf([&] { ImageUtils::convertYUV420ToImage(yuv, ours); });
    const double b = msOf([&] {
      libyuv::J420ToARGB(yuv.planes[0].bytes.data(), 1280, yuv.planes[1].bytes.data(), 640,
                         yuv.planes[2].bytes.data(), 640, argb.data(), 1280 * 4, 1280, 720);
    });
    if (round < 0) continue;
    oursMs.push_back(a);
    libyuvMs.push_back(b);
  }
  const bench::Stats s = bench::statsOf(oursMs), l = bench::statsOf(libyuvMs);
  bench::printStats("yuv420_to_rgb_1280x720", s);
  bench::printStats("libyuv_J420ToARGB_1280x720", l);
  bench::printRatio("yuv420_to_rgb_vs_libyuv", s.median / l.median);
  bench::printStats(
      "yuv420_to_rgb_new_image_1280x720",
      bench::measure([&] { ours = ImageUtils::convertYUV420ToImage(yuv); }, o.iterations));
  const Image want = reference::convertYUV420ToImage(yuv);
  long mismatches = 0;
  for (std::size_t i = 0; i < want.data.size(); ++i) mismatches += ours.data[i] != want.data[i];
  bench::printFigure("yuv420_to_rgb_mismatches", static_cast<double>(mismatches), "px");

  bench::printStats(
      "bgra_to_rgb_1280x720",
      bench::measure([&] { ImageUtils::convertBGRA8888ToImage(bgra, ours); }, o.iterations));
  bench::printStats(
      "bgra_to_rgb_new_image_1280x720",
      bench::measure([&] { ours = ImageUtils::convertBGRA8888ToImage(bgra); }, o.iterations));

  SdkConfig card;
  card.screenSize = {390, 844};
  card.maskView = {16, 210, 390 - 32, 228};
  if (auto model = load(o, kCardModel)) {
    Ignore cb;
    CardValidation check(card, &cb, model.get());
    bench::printStats("card_check_capture",
                      bench::measure([&] { check.detect(yuv); }, o.iterations));
  }

  SdkConfig face;
  face.screenSize = {390, 844};
  face.maskView = {0, 173, 390, 844 - 346};
  if (auto detector = load(o, kFaceDetectionModel)) {
    // One worker's work per frame: conversion into its reused buffer, one detector pass on the
    // padded frame, the guide's faces taken from it, the guide image cut for the liveness check.
    const IsolateData data{io::toYuv420Frame(selfieFrame(image), 2), *detector, face};
    DetectorWork work;
    std::size_t faces = 0, guideFaces = 0;
    bench::printStats("detector_worker_frame",
                      bench::measure(
                          [&] {
                            const FaceAnswer a = work.handle(data);
                            if (auto* d = std::get_if<DetectorAnswer>(&a)) {
                              faces = d->fullDetections.size();
                              guideFaces = d->guideDetections.size();
                            }
                          },
                          o.iterations));
    bench::printFigure("detector_worker_faces", static_cast<double>(faces), "faces");
    bench::printFigure("detector_worker_guide_faces", static_cast<double>(guideFaces), "faces");
  }

  if (auto liveness = load(o, kFaceLivenessModel)) {
    FaceLiveness model(liveness.get());
    const Image guide = ImageUtils::cropImage(image, face);
    bench::printStats("liveness_inference",
                      bench::measure([&] { model.predict(guide); }, o.iterations));
  }
  setLogSink({});
}

}  // namespace

BENCH_SECTION("vision", visionSection);
