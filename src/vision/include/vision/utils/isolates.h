// The two face workers. Each runs on its own thread with an interpreter that the interface
// thread loaded and whose address it passes; answers go to the face checker's port tagged
// 1 (detections) or 2 (liveness scores).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vision/ai_service/models/detection.h"
#include "vision/camera_image.h"
#include "vision/image.h"
#include "vision/utils/port.h"
#include "vision/utils/sdk_config.h"

namespace vision {

// What a worker answers. A worker that fails on a request still answers, with `failed` set,
// so that the checker never waits for an answer that does not come.
struct IsolateMessage {
  int tag = 0;  // 1 detector answer, 2 liveness answer
  bool failed = false;
  std::string error;
  std::vector<Detection> fullDetections;
  Image fullImage;
  std::vector<Detection> guideDetections;
  Image guideImage;
  std::optional<std::vector<float>> scores;
};

struct IsolateData {
  CameraImage cameraImage;
  std::intptr_t interpreterAddress = 0;
  SendPort<IsolateMessage> responsePort;
  SdkConfig sdkConfig;
};

struct FaceLivenessIsolateData {
  Image guideImage;
  std::intptr_t interpreterAddress = 0;
  SendPort<IsolateMessage> responsePort;
  std::vector<Detection> detections;
};

// Per-request work of the workers, also usable without a thread.
void handleDetectRequest(IsolateData& data);
void handleLivenessRequest(FaceLivenessIsolateData& data);

class DetectIsolate {
 public:
  explicit DetectIsolate(Poster poster);
  void start();
  bool hasSendPort() const { return worker_.hasSendPort(); }
  void send(IsolateData data) { worker_.send(std::move(data)); }

 private:
  Worker<IsolateData> worker_;
};

class FaceLivenessIsolate {
 public:
  explicit FaceLivenessIsolate(Poster poster);
  void start();
  bool hasSendPort() const { return worker_.hasSendPort(); }
  void send(FaceLivenessIsolateData data) { worker_.send(std::move(data)); }

 private:
  Worker<FaceLivenessIsolateData> worker_;
};

}  // namespace vision
