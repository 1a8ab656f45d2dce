/*
 * Runs camera frames through a face detector and then a liveness check, reporting both verdicts
 * through callbacks. A throttled frame goes to the detection worker, and its answer is reported
 * and, if the liveness side is idle, starts a liveness check on the same guide image. Workers
 * reply through the poster, so the answers and the state they change are handled where the poster
 * runs them. Two busy flags keep one request per worker in flight, and each path that ends a
 * request must clear its flag.
 */
#include "vision/face_validation.h"

#include <charconv>
#include <stdexcept>
#include <type_traits>

#include "vision/runtime.h"

namespace vision {
namespace {

std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Merges several lambdas into one callable so that std::visit picks the one matching the answer's
// type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

FaceValidation::FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback detectionCb,
                               FaceLivenessCallback livenessCb, Options options)
    : sdkConfig_(std::move(sdkConfig)),
      faceDetectionCallback_(std::move(detectionCb)),
      faceLivenessCallback_(std::move(livenessCb)),
      noVerdict_(std::move(options.noVerdict)),
      throttler_(300, options.clock),
      self_(std::make_shared<FaceValidation*>(this)) {
  // Checked before the workers are made, since their answers have no other way back.
  if (!options.poster) throw std::invalid_argument("FaceValidation needs a poster");
  detector_ = options.detectorInterpreter ? std::make_unique<Detector>(options.detectorInterpreter)
                                          : std::make_unique<Detector>();
  faceLiveness_ = options.livenessInterpreter
                      ? std::make_unique<FaceLiveness>(options.livenessInterpreter)
                      : std::make_unique<FaceLiveness>();
  // Both workers answer through the poster onto the interface thread.
  AnswerSink toInterfaceThread = [poster = options.poster, self = self_](FaceAnswer answer) {
    // The answer sits behind a shared pointer, so copying the posted closure does not copy its
    // images.
    poster([self, a = std::make_shared<FaceAnswer>(std::move(answer))] {
      // The destructor clears this shared pointer, so an answer that runs after the object is gone
      // is dropped. The pointer is not atomic: destruction and posted answers must happen on the
      // same thread.
      if (FaceValidation* owner = *self) owner->onAnswer(std::move(*a));
    });
  };
  isolateUtils_ = std::make_unique<DetectIsolate>(toInterfaceThread);
  faceLivenessIsolate_ = std::make_unique<FaceLivenessIsolate>(toInterfaceThread);
}

FaceValidation::~FaceValidation() {
  *self_ = nullptr;
  // The workers go while the detector and liveness members still exist, because requests were
  // built from their interpreters.
  isolateUtils_.reset();
  faceLivenessIsolate_.reset();
}

bool FaceValidation::ready() { return detector_->interpreter() && faceLiveness_->interpreter(); }

// Stops at the first failure: if the detector does not load, the liveness model is not waited for.
bool FaceValidation::waitUntilReady() {
  return detector_->waitUntilLoaded() && faceLiveness_->waitUntilLoaded();
}

void FaceValidation::changeCamera(const CameraDescription& camera) { sdkConfig_.camera = camera; }

// Frames arriving while a detection is running are dropped, not queued, so the next one sent is
// recent.
void FaceValidation::runDetect(const CameraImage& frame) {
  throttler_.run([&] {
    if (isDetecting_) return;
    // Before the detector model has loaded (or when it failed) there is nothing to send.
    tflite::Interpreter* interpreter = detector_->interpreter();
    if (!interpreter) return;
    // Raised before the send so that an answer cannot clear it too early and leave it stuck.
    isDetecting_ = true;
    ++framesSent_;
    isolateUtils_->send(IsolateData{frame, *interpreter, sdkConfig_});
  });
}

// The failure branches clear the same flags as the successes; otherwise one error would stop that
// stage for good.
void FaceValidation::onAnswer(FaceAnswer answer) {
  std::visit(Overloaded{
                 [this](DetectorAnswer& a) { onDetection(std::move(a)); },
                 [this](DetectorFailure& f) {
                   log("Face detector error: " + f.error);
                   isDetecting_ = false;
                 },
                 [this](LivenessAnswer& a) {
                   reportLiveness(a.scores);
                   isRecog_ = false;
                 },
                 [this](LivenessFailure& f) {
                   log("Face liveness error: " + f.error);
                   if (noVerdict_) noVerdict_("Face liveness error: " + f.error);
                   isRecog_ = false;
                 },
             },
             answer);
}

void FaceValidation::onDetection(DetectorAnswer a) {
  reportDetection(a.fullDetections, a.guideDetections, a.guideImage);
  if (!isRecog_) {
    // Exactly one face in the guide is worth a liveness run. With none or several the verdict is
    // reported at once without scores.
    if (a.guideDetections.size() == 1) {
      tflite::Interpreter* liveness = faceLiveness_->interpreter();
      // Without the liveness model this check is skipped.
      if (liveness) {
        // The liveness answer arrives later, when newer detections may have been reported, so this
        // frame's data is kept for judging it. The image is copied here before it is moved into
        // the request.
        forRecogDetections_ = a.fullDetections;
        forRecogFaceInCenterBox_ = a.guideDetections;
        forRecogBoxImage_ = a.guideImage;
        isRecog_ = true;
        faceLivenessIsolate_->send(
            FaceLivenessIsolateData{std::move(a.guideImage), *liveness, a.guideDetections});
      }
    } else {
      forRecogDetections_ = std::move(a.fullDetections);
      forRecogFaceInCenterBox_ = std::move(a.guideDetections);
      forRecogBoxImage_ = std::move(a.guideImage);
      isRecog_ = true;
      // The rule reads the members stored just above, so they must be filled before this call.
      reportLiveness(std::nullopt);
      isRecog_ = false;
    }
  }
  isDetecting_ = false;
}

void FaceValidation::reportDetection(const std::vector<Detection>& full,
                                     const std::vector<Detection>& guide, const Image& guideImage) {
  const FaceDetectVerdict v =
      _faceDetectValidation(full, guide, sdkConfig_.camera.lensDirection, platform());
  if (faceDetectionCallback_)
    faceDetectionCallback_(guide, guideImage, v.isValid, name(v.result), v.percent);
}

void FaceValidation::reportLiveness(const std::optional<std::vector<float>>& scores) {
  // Unusable scores are announced separately, but the normal report still follows and carries a
  // no-face or two-face verdict.
  if (scores && forRecogFaceInCenterBox_.size() == 1 && !hasVerdict(*scores)) {
    log("Face liveness scores have no verdict");
    if (noVerdict_) noVerdict_("Face liveness scores have no verdict");
  }
  const FaceLivenessVerdict v =
      _faceLivenessValidation(forRecogDetections_, forRecogFaceInCenterBox_, scores,
                              kSmallFaceThreshold, faceLiveness_->modelCard());
  // A size is present only when one guide face was actually judged.
  if (v.faceSize) {
    log("livess check small face = " + shortest(*v.faceSize));
    log("liveness smallFaceThreshold = " + shortest(kSmallFaceThreshold));
  }
  if (faceLivenessCallback_) faceLivenessCallback_(v.isValid, name(v.result));
}

}  // namespace vision
