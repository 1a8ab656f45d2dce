#include "vision/utils/isolates.h"

#include <pthread.h>

#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/utils/image_utils.h"

namespace vision {

void setCurrentThreadName(const std::string& name) {
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void handleDetectRequest(IsolateData& data) {
  IsolateMessage answer;
  answer.tag = 1;
  try {
    Detector detector(tflite::Interpreter::fromNativeAddress(data.interpreterAddress));
    answer.fullImage = ImageUtils::prepareFrame(data.cameraImage, data.sdkConfig);
    auto full = detector.predict(answer.fullImage);
    if (!full) throw std::runtime_error("no detector result");
    answer.fullDetections = std::move(*full);
    answer.guideImage = ImageUtils::cropImage(answer.fullImage, data.sdkConfig);
    auto guide = detector.predict(answer.guideImage);
    if (!guide) throw std::runtime_error("no detector result");
    answer.guideDetections = std::move(*guide);
  } catch (const std::exception& e) {
    answer = IsolateMessage{};
    answer.tag = 1;
    answer.failed = true;
    answer.error = e.what();
  }
  if (data.responsePort) data.responsePort(std::move(answer));
}

void handleLivenessRequest(FaceLivenessIsolateData& data) {
  auto fail = [&](const std::string& error) {
    IsolateMessage answer;
    answer.tag = 2;
    answer.failed = true;
    answer.error = error;
    if (data.responsePort) data.responsePort(std::move(answer));
  };
  if (data.detections.empty()) {
    IsolateMessage answer;
    answer.tag = 2;
    answer.guideImage = std::move(data.guideImage);
    if (data.responsePort) data.responsePort(std::move(answer));
    return;
  }
  for (std::size_t i = 0; i < data.detections.size(); ++i) {
    try {
      FaceLiveness liveness(tflite::Interpreter::fromNativeAddress(data.interpreterAddress));
      IsolateMessage answer;
      answer.tag = 2;
      answer.scores = liveness.predict(data.guideImage);
      if (!answer.scores) throw std::runtime_error("no liveness result");
      answer.guideImage = data.guideImage;
      if (data.responsePort) data.responsePort(std::move(answer));
    } catch (const std::exception& e) {
      fail(e.what());
    }
  }
}

DetectIsolate::DetectIsolate(Poster poster)
    : worker_(
          std::move(poster), [](IsolateData& d) { handleDetectRequest(d); }, "InferenceIsolate") {}

void DetectIsolate::start() { worker_.start(); }

FaceLivenessIsolate::FaceLivenessIsolate(Poster poster)
    : worker_(
          std::move(poster), [](FaceLivenessIsolateData& d) { handleLivenessRequest(d); },
          "InferenceIsolate") {}

void FaceLivenessIsolate::start() { worker_.start(); }

}  // namespace vision
