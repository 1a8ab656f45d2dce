#include "vision/utils/isolates.h"

#include <pthread.h>

#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/runtime.h"
#include "vision/utils/face_decoding.h"
#include "vision/utils/image_utils.h"

namespace vision {

void setCurrentThreadName(const std::string& name) {
  // Linux allows 15 characters plus the terminator and rejects longer names outright, so
  // "InferenceIsolate" (16) would have to become "InferenceIsolat".
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void logWorkerError(const std::string& worker, const char* what) {
  log(worker + " error: " + what);
}

namespace {
constexpr const char* kWorkerName = "InferenceIsolate";
}

DetectorWork::DetectorWork() = default;
DetectorWork::~DetectorWork() = default;

FaceAnswer DetectorWork::handle(const IsolateData& data) {
  try {
    if (!detector_ || interpreter_ != &data.interpreter.get()) {
      interpreter_ = &data.interpreter.get();
      detector_ = std::make_unique<Detector>(interpreter_);
    }
    const Image& full = frame_.prepare(data.cameraImage, data.sdkConfig);
    auto found = detector_->predict(full);
    if (!found) throw std::runtime_error("no detector result");
    DetectorAnswer answer;
    answer.fullDetections = std::move(*found);
    const ImageUtils::Rect guide = ImageUtils::cropRect(full.width, full.height, data.sdkConfig);
    answer.guideImage = copyCrop(full, guide.x, guide.y, guide.w, guide.h);
    answer.guideDetections = detectionsInside(answer.fullDetections, full.width, full.height,
                                              guide.x, guide.y, guide.w, guide.h);
    return answer;
  } catch (const std::exception& e) {
    return DetectorFailure{e.what()};
  }
}

FaceAnswer FaceLivenessIsolate::handle(const FaceLivenessIsolateData& data) {
  // No detections is a normal answer without scores, not a failure, and the model is not run.
  if (data.detections.empty()) return LivenessAnswer{std::nullopt, data.guideImage};
  try {
    FaceLiveness liveness(&data.interpreter.get());
    std::optional<std::vector<float>> scores = liveness.predict(data.guideImage);
    if (!scores) throw std::runtime_error("no liveness result");
    return LivenessAnswer{std::move(scores), data.guideImage};
  } catch (const std::exception& e) {
    return LivenessFailure{e.what()};
  }
}

DetectIsolate::DetectIsolate(AnswerSink answer)
    : worker_(kWorkerName, [answer = std::move(answer), work = std::make_shared<DetectorWork>()](
                               IsolateData& d) { answer(work->handle(d)); }) {}

FaceLivenessIsolate::FaceLivenessIsolate(AnswerSink answer)
    : worker_(kWorkerName,
              [answer = std::move(answer)](FaceLivenessIsolateData& d) { answer(handle(d)); }) {}

}  // namespace vision
