// The two face workers. Each is a thread with a queue of typed requests; the answers go back
// to the face checker as one variant that it visits on the interface thread.
//
// Interpreters are passed by reference. They belong to the face checker's Detector and
// FaceLiveness, which outlive both workers (the checker stops the workers first), and each is
// run only by its own worker while a request is out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tflite/interpreter.h"
#include "vision/ai_service/models/detection.h"
#include "vision/camera_image.h"
#include "vision/image.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/sdk_config.h"
#include "vision/utils/worker.h"

namespace vision {

class Detector;

struct IsolateData {
  CameraImage cameraImage;
  std::reference_wrapper<tflite::Interpreter> interpreter;
  SdkConfig sdkConfig;
};

struct FaceLivenessIsolateData {
  Image guideImage;
  std::reference_wrapper<tflite::Interpreter> interpreter;
  std::vector<Detection> detections;  // of the guide image
};

// The detector worker's answer: the faces in the whole frame and in the guide area. The whole
// frame stays in the worker's reused buffer; only the guide image travels.
struct DetectorAnswer {
  std::vector<Detection> fullDetections;
  std::vector<Detection> guideDetections;
  Image guideImage;
};
// The liveness worker's answer; no scores when there was no face to judge.
struct LivenessAnswer {
  std::optional<std::vector<float>> scores;
  Image guideImage;
};
// A request that failed still gets an answer, so the checker never waits for one that does not
// come.
struct DetectorFailure {
  std::string error;
};
struct LivenessFailure {
  std::string error;
};

using FaceAnswer = std::variant<DetectorAnswer, DetectorFailure, LivenessAnswer, LivenessFailure>;
using AnswerSink = std::function<void(FaceAnswer)>;

// The detector worker's work on one frame, with what it keeps from frame to frame: the frame
// buffers and the decoder of the interpreter it was last given.
class DetectorWork {
 public:
  DetectorWork();
  ~DetectorWork();
  DetectorWork(const DetectorWork&) = delete;
  DetectorWork& operator=(const DetectorWork&) = delete;

  // Converts the frame and runs the detector once on it, padded to a square; the guide's faces
  // are the frame's faces whose centre lies in the guide, normalised to the guide.
  FaceAnswer handle(const IsolateData& data);

 private:
  FrameBuffers frame_;
  std::unique_ptr<Detector> detector_;
  tflite::Interpreter* interpreter_ = nullptr;
};

class DetectIsolate {
 public:
  // `answer` is called on the worker's thread.
  explicit DetectIsolate(AnswerSink answer);
  void send(IsolateData data) { worker_.post(std::move(data)); }

 private:
  Worker<IsolateData> worker_;
};

class FaceLivenessIsolate {
 public:
  explicit FaceLivenessIsolate(AnswerSink answer);
  void send(FaceLivenessIsolateData data) { worker_.post(std::move(data)); }

  static FaceAnswer handle(const FaceLivenessIsolateData& data);

 private:
  Worker<FaceLivenessIsolateData> worker_;
};

}  // namespace vision
