// The face checks of the liveness screen. Frames are offered on the interface thread; at most
// one per 300 ms goes to the detector worker and at most one is out at a time. Both callbacks
// and every flag change run on the interface thread (the poster's thread).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/camera_image.h"
#include "vision/utils/face_rules.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/isolates.h"
#include "vision/utils/sdk_config.h"
#include "vision/utils/throttler.h"

namespace vision {

// `name` is the verdict's code (FaceValidationClass names); the screen words it.
using FaceDetectionCallback =
    std::function<void(const std::vector<Detection>& guideDetections, const Image& guideImage,
                       bool isValid, const std::string& name, double percent)>;
using FaceLivenessCallback = std::function<void(bool isValid, const std::string& name)>;

class FaceValidation {
 public:
  struct Options {
    Poster poster;           // required: runs answers on the interface thread
    Throttler::Clock clock;  // default steady_clock
    // Loaded interpreters to use instead of loading the model assets (not owned; they must
    // outlive the checker).
    tflite::Interpreter* detectorInterpreter = nullptr;
    tflite::Interpreter* livenessInterpreter = nullptr;
    // Called on the interface thread when the liveness model gives no verdict for the face in
    // the guide (scores that cannot be ranked, or a model that fails to run), with the reason.
    std::function<void(const std::string& why)> noVerdict;
  };

  FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback faceDetectionCallback,
                 FaceLivenessCallback faceLivenessCallback, Options options);
  // Stops both workers (waiting for the request each is handling); later answers are dropped.
  ~FaceValidation();
  FaceValidation(const FaceValidation&) = delete;
  FaceValidation& operator=(const FaceValidation&) = delete;

  // Returns at once; the frame is copied if it is sent.
  void runDetect(const CameraImage& frame);
  void changeCamera(const CameraDescription& camera);

  // Both models have loaded.
  bool ready();
  // Blocks until both models have finished loading; ready() then.
  bool waitUntilReady();
  bool isDetecting() const { return isDetecting_; }
  bool isRecog() const { return isRecog_; }
  int framesSent() const { return framesSent_; }
  const SdkConfig& sdkConfig() const { return sdkConfig_; }

 private:
  void onAnswer(FaceAnswer answer);
  void onDetection(DetectorAnswer answer);
  void reportDetection(const std::vector<Detection>& full, const std::vector<Detection>& guide,
                       const Image& guideImage);
  void reportLiveness(const std::optional<std::vector<float>>& scores);

  // Declared before the workers: the interpreters they run outlive them.
  std::unique_ptr<Detector> detector_;
  std::unique_ptr<FaceLiveness> faceLiveness_;
  SdkConfig sdkConfig_;
  FaceDetectionCallback faceDetectionCallback_;
  FaceLivenessCallback faceLivenessCallback_;
  std::function<void(const std::string&)> noVerdict_;
  Throttler throttler_;
  bool isDetecting_ = false;
  bool isRecog_ = false;
  int framesSent_ = 0;
  // What was last handed to the liveness worker.
  std::vector<Detection> forRecogDetections_;
  std::vector<Detection> forRecogFaceInCenterBox_;
  Image forRecogBoxImage_;
  // Answers posted to the interface thread find the checker through this; it is cleared first
  // thing in the destructor, so an answer still in the event queue is dropped.
  std::shared_ptr<FaceValidation*> self_;
  std::unique_ptr<DetectIsolate> isolateUtils_;
  std::unique_ptr<FaceLivenessIsolate> faceLivenessIsolate_;
};

}  // namespace vision
