// The face checks of the liveness screen. Frames are offered on the interface thread; at most
// one per 300 ms goes to the detector worker and at most one is out at a time. Both callbacks
// run on the interface thread (the poster's thread).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/camera_image.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/isolates.h"
#include "vision/utils/sdk_config.h"
#include "vision/utils/throttler.h"

namespace vision {

using FaceDetectionCallback = std::function<void(
    const std::vector<Detection>& guideDetections, const Image& guideImage, bool isValid,
    const std::string& name, const std::string& enMessage, double percent)>;
using FaceLivenessCallback =
    std::function<void(bool isValid, const std::string& name, const std::string& vnMessage)>;

class FaceValidation {
 public:
  struct Options {
    Poster poster;           // required: runs answers on the interface thread
    Throttler::Clock clock;  // default steady_clock
    // Loaded interpreters to use instead of loading the model assets (not owned).
    tflite::Interpreter* detectorInterpreter = nullptr;
    tflite::Interpreter* livenessInterpreter = nullptr;
  };

  FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback faceDetectionCallback,
                 FaceLivenessCallback faceLivenessCallback, Options options);
  ~FaceValidation();
  FaceValidation(const FaceValidation&) = delete;
  FaceValidation& operator=(const FaceValidation&) = delete;

  // Returns at once; the frame is copied if it is sent.
  void runDetect(const CameraImage& frame);
  void changeCamera(const CameraDescription& camera);

  // Both models loaded (or failed) and both workers announced.
  bool ready();
  bool isDetecting() const { return _isDetecting; }
  bool isRecog() const { return _isRecog; }
  int framesSent() const { return framesSent_; }
  const SdkConfig& sdkConfig() const { return _sdkConfig; }

  // The judgements, public so that they can be checked on their own.
  void _faceDetectValidation(const std::vector<Detection>& full,
                             const std::vector<Detection>& guide, const Image& guideImage);
  void _faceLivenessValidation(const std::optional<std::vector<float>>& scores);
  double _computePercent(double a, double b) const;
  static double _triangle_area(const Landmark& p1, const Landmark& p2, const Landmark& p3);

  double currentSmallFaceThreshold = 0.25;
  std::vector<Detection> _forRecogDetections;
  std::vector<Detection> _forRecogFaceInCenterBox;
  Image _forRecogBoxImage;

 private:
  void onMessage(IsolateMessage message);

  std::unique_ptr<Detector> _detector;
  std::unique_ptr<DetectIsolate> _isolateUtils;
  std::unique_ptr<FaceLivenessIsolate> _faceLivenessIsolate;
  std::unique_ptr<ReceivePort<IsolateMessage>> _receivePort;
  bool _isDetecting = false;
  bool _isRecog = false;
  SdkConfig _sdkConfig;
  FaceDetectionCallback faceDetectionCallback;
  FaceLivenessCallback faceLivenessCallback;
  std::unique_ptr<FaceLiveness> _faceLiveness;
  std::unique_ptr<Throttler> throttler;
  int framesSent_ = 0;
};

}  // namespace vision
