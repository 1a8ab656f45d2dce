/*
 * Runs face detection and liveness inference on workers and hands each result to an answer sink.
 * The constructors give the worker a lambda that calls the matching handle and then the sink. In
 * handle, a std::exception becomes a failure value, so the sink gets errors and results through
 * one type. The model wrappers are built anew for each message around an interpreter the message
 * refers to.
 */
#include "vision/utils/isolates.h"

#include <pthread.h>

#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/runtime.h"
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

FaceAnswer DetectIsolate::handle(const IsolateData& data) {
  try {
    Detector detector(&data.interpreter.get());
    DetectorAnswer answer;
    answer.fullImage = ImageUtils::prepareFrame(data.cameraImage, data.sdkConfig);
    auto full = detector.predict(answer.fullImage);
    // An empty result is thrown so that it leaves through the same catch as a failing model.
    if (!full) throw std::runtime_error("no detector result");
    answer.fullDetections = std::move(*full);
    answer.guideImage = ImageUtils::cropImage(answer.fullImage, data.sdkConfig);
    auto guide = detector.predict(answer.guideImage);
    if (!guide) throw std::runtime_error("no detector result");
    answer.guideDetections = std::move(*guide);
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
    : worker_(kWorkerName, [answer = std::move(answer)](IsolateData& d) { answer(handle(d)); }) {}

FaceLivenessIsolate::FaceLivenessIsolate(AnswerSink answer)
    : worker_(kWorkerName,
              [answer = std::move(answer)](FaceLivenessIsolateData& d) { answer(handle(d)); }) {}

}  // namespace vision
