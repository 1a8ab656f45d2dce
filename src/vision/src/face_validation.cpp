#include "vision/face_validation.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "vision/runtime.h"

namespace vision {
namespace {

std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

FaceValidation::FaceValidation(SdkConfig sdkConfig, FaceDetectionCallback detectionCb,
                               FaceLivenessCallback livenessCb, Options options) {
  if (!options.poster) throw std::invalid_argument("FaceValidation needs a poster");
  currentSmallFaceThreshold = 0.25;
  _sdkConfig = std::move(sdkConfig);
  faceDetectionCallback = std::move(detectionCb);
  faceLivenessCallback = std::move(livenessCb);
  _detector = options.detectorInterpreter ? std::make_unique<Detector>(options.detectorInterpreter)
                                          : std::make_unique<Detector>();
  _faceLiveness = options.livenessInterpreter
                      ? std::make_unique<FaceLiveness>(options.livenessInterpreter)
                      : std::make_unique<FaceLiveness>();
  _isolateUtils = std::make_unique<DetectIsolate>(options.poster);
  _isolateUtils->start();
  _faceLivenessIsolate = std::make_unique<FaceLivenessIsolate>(options.poster);
  _faceLivenessIsolate->start();
  throttler = std::make_unique<Throttler>(300, options.clock);
  _receivePort = std::make_unique<ReceivePort<IsolateMessage>>(options.poster);
  _receivePort->listen([this](IsolateMessage m) { onMessage(std::move(m)); });
}

FaceValidation::~FaceValidation() {
  // The workers use the interpreters by address: end them first.
  _isolateUtils.reset();
  _faceLivenessIsolate.reset();
  _receivePort.reset();
}

bool FaceValidation::ready() {
  return _detector->interpreter() && _faceLiveness->interpreter() && _isolateUtils->hasSendPort() &&
         _faceLivenessIsolate->hasSendPort();
}

void FaceValidation::changeCamera(const CameraDescription& camera) { _sdkConfig.camera = camera; }

void FaceValidation::runDetect(const CameraImage& frame) {
  throttler->run([&] {
    if (_isDetecting || !_isolateUtils->hasSendPort()) return;
    // Before the detector model has loaded there is nothing to send: skip the frame.
    tflite::Interpreter* interpreter = _detector->interpreter();
    if (!interpreter) return;
    _isDetecting = true;
    ++framesSent_;
    _isolateUtils->send(
        IsolateData{frame, interpreter->nativeAddress(), _receivePort->sendPort(), _sdkConfig});
  });
}

void FaceValidation::onMessage(IsolateMessage m) {
  if (m.tag == 1) {
    if (m.failed) {
      log("Face detector error: " + m.error);
      _isDetecting = false;
      return;
    }
    _faceDetectValidation(m.fullDetections, m.guideDetections, m.guideImage);
    if (!_isRecog) {
      if (m.guideDetections.size() == 1) {
        tflite::Interpreter* liveness = _faceLiveness->interpreter();
        // Skip this liveness check until the model and the worker are ready.
        if (liveness && _faceLivenessIsolate->hasSendPort()) {
          _forRecogDetections = m.fullDetections;
          _forRecogFaceInCenterBox = m.guideDetections;
          _forRecogBoxImage = m.guideImage;
          _isRecog = true;
          _faceLivenessIsolate->send(
              FaceLivenessIsolateData{std::move(m.guideImage), liveness->nativeAddress(),
                                      _receivePort->sendPort(), m.guideDetections});
        }
      } else {
        _forRecogDetections = std::move(m.fullDetections);
        _forRecogFaceInCenterBox = std::move(m.guideDetections);
        _forRecogBoxImage = std::move(m.guideImage);
        _isRecog = true;
        _faceLivenessValidation(std::nullopt);
        _isRecog = false;
      }
    }
    _isDetecting = false;
  } else if (m.tag == 2) {
    if (m.failed) {
      log("Face liveness error: " + m.error);
    } else {
      _faceLivenessValidation(m.scores);
    }
    _isRecog = false;
  }
}

double FaceValidation::_triangle_area(const Landmark& p1, const Landmark& p2, const Landmark& p3) {
  const double xmin = std::min({p1.x, p2.x, p3.x}), xmax = std::max({p1.x, p2.x, p3.x});
  const double ymin = std::min({p1.y, p2.y, p3.y}), ymax = std::max({p1.y, p2.y, p3.y});
  return (ymax - ymin) * (xmax - xmin) - 0.5 * std::abs((p2.x - p3.x) * (p2.y - p3.y)) -
         0.5 * std::abs((p2.x - p1.x) * (p2.y - p1.y)) -
         0.5 * std::abs((p3.x - p1.x) * (p3.y - p1.y));
}

double FaceValidation::_computePercent(double a, double b) const {
  const double r = (b / (a + b) - 0.5) / 0.3;
  double result;
  if (r > 1)
    result = 100;
  else if (r >= -1 || std::isnan(r))
    result = 100 * r;
  else
    result = -100;
  if (_sdkConfig.camera.lensDirection == CameraLensDirection::back || isAndroid()) result = -result;
  return result;
}

void FaceValidation::_faceDetectValidation(const std::vector<Detection>& full,
                                           const std::vector<Detection>& guide,
                                           const Image& guideImage) {
  FaceValidationClass cls;
  bool valid = false;
  double percent = 0;
  if (full.size() >= 2) {
    cls = FaceValidationClass::TWO_FACE;
  } else if (!guide.empty() && guide[0].landmarks.size() >= 6) {
    const std::vector<Landmark>& L = guide[0].landmarks;
    const double a1 = _triangle_area(L[4], L[0], L[3]);
    const double a2 = _triangle_area(L[5], L[1], L[3]);
    percent = _computePercent(a2, a1);
    cls = FaceValidationClass::VALID;
    valid = true;
  } else {
    cls = FaceValidationClass::NO_FACE;
  }
  if (faceDetectionCallback)
    faceDetectionCallback(guide, guideImage, valid, name(cls), enMessage(cls), percent);
}

void FaceValidation::_faceLivenessValidation(const std::optional<std::vector<float>>& scores) {
  if (_forRecogFaceInCenterBox.size() != 1 || !scores || scores->empty()) {
    const FaceValidationClass cls = _forRecogDetections.size() >= 2 ? FaceValidationClass::TWO_FACE
                                                                    : FaceValidationClass::NO_FACE;
    if (faceLivenessCallback) faceLivenessCallback(false, name(cls), vnMessage(cls));
    return;
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < scores->size(); ++i)
    if ((*scores)[i] > (*scores)[best]) best = i;
  static constexpr FaceValidationClass kByIndex[] = {
      FaceValidationClass::VALID, FaceValidationClass::HAND, FaceValidationClass::MASK,
      FaceValidationClass::SUNGLASSES, FaceValidationClass::COVER};
  FaceValidationClass cls = best < 5 ? kByIndex[best] : FaceValidationClass::NO_FACE;
  const Detection& face = _forRecogFaceInCenterBox[0];
  const double size = face.width * face.height;
  log("livess check small face = " + shortest(size));
  log("liveness smallFaceThreshold = " + shortest(currentSmallFaceThreshold));
  if (size < currentSmallFaceThreshold) cls = FaceValidationClass::SMALL_FACE;
  if (faceLivenessCallback)
    faceLivenessCallback(cls == FaceValidationClass::VALID, name(cls), vnMessage(cls));
}

}  // namespace vision
