// ekyc-vision: runs the on-device checks on one image file, for QA and for tuning models.
//   ekyc-vision detect IMAGE          face detections as JSON (normalised to the image)
//   ekyc-vision card IMAGE --side S   card class, its texts and isValid (S: front | back);
//                                     with --crop the image is a whole camera picture and is
//                                     cut to the card guide of the screen first
//   ekyc-vision face IMAGE            both face verdicts
//   ekyc-vision eval card|face DIR    a labelled set (class sub-folders or a CSV of file,label)
//                                     scored: accuracy, per-class recall and precision, false
//                                     accepts and rejects, confusion, calibration, two PNG plots
// Options: --models DIR (default: $EKYC_MODELS_DIR, $EKYC_DATA_DIR or the build's data dir).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "eval.h"
#include "vision/ai_service/detector.h"
#include "vision/card_validation.h"
#include "vision/face_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"

using json = nlohmann::ordered_json;
using namespace vision;

namespace {

// Returns the exit status for bad arguments, 2, so that callers can return it directly; failures
// while running exit with 1.
int usage() {
  std::fprintf(
      stderr,
      "usage: ekyc-vision detect IMAGE [--models DIR]\n"
      "       ekyc-vision card IMAGE --side front|back [--crop] [--screen WxH] [--models DIR]\n"
      "       ekyc-vision face IMAGE [--models DIR] [--screen WxH]\n"
      "       ekyc-vision eval card|face DIR|CSV [--pre-cropped] [--json] [--out DIR]\n"
      "                   [--screen WxH] [--models DIR]\n");
  return 2;
}

// The json alias is the ordered variant, so the keys are printed in the order written here.
json detectionJson(const Detection& d) {
  json lm = json::array();
  for (const Landmark& l : d.landmarks) lm.push_back({{"x", l.x}, {"y", l.y}});
  return {{"score", d.score},
          {"box", {{"xMin", d.xMin}, {"yMin", d.yMin}, {"width", d.width}, {"height", d.height}}},
          {"landmarks", lm}};
}

// Turns a null interpreter into an exception that names the model file, which main() reports with
// exit status 1. Otherwise the same pointer is handed back, so the call can wrap a load in place.
tflite::Interpreter* require(tflite::Interpreter* in, const char* key) {
  if (!in) throw std::runtime_error(std::string("cannot load ") + assetPath(key));
  return in;
}

int runDetect(const Image& image) {
  Detector detector;
  // Waits for the load to finish before predict() is called, and stops here if it gave no
  // interpreter.
  require(detector.waitUntilLoaded(), kFaceDetectionModel);
  const auto detections = detector.predict(image);
  json out = {{"image", {{"width", image.width}, {"height", image.height}}},
              {"detections", json::array()}};
  for (const Detection& d : *detections) out["detections"].push_back(detectionJson(d));
  std::cout << out.dump(2) << "\n";
  return 0;
}

// Keeps what the card check reports, so that runCard() can print it after the call. Only the size
// of the picture is stored; it stays 0 by 0 when the check passes no image.
struct CardResult : CardValidationCallBack {
  bool called = false;
  CardValidationClass result{};
  bool isValid = false;
  int width = 0, height = 0;
  void takePicture(std::optional<Image> image, CardValidationClass r, bool valid) override {
    called = true;
    result = r;
    isValid = valid;
    if (image) {
      width = image->width;
      height = image->height;
    }
  }
};

// Runs one picture through the card check and prints the verdict. The result is read from cb as
// soon as detectImage() returns, without waiting, so the callback has to have run by then.
int runCard(const Image& image, ValidationStep step, bool crop, double screenW, double screenH) {
  SdkConfig cfg;
  cfg.validationStep = step;
  cfg.screenSize = {screenW, screenH};
  // The guide follows the screen width: 390 gives 358, which leaves 16 on either side.
  cfg.maskView = {16, 210, screenW - 32, 228};
  // Declared before the check, which is given its address, so that it is destroyed after it.
  CardResult cb;
  CardValidation check(cfg, &cb);
  require(check.cardLiveness().waitUntilLoaded(), kCardModel);
  // Without --crop the image counts as the guide area already.
  check.detectImage(crop ? ImageUtils::cropImage(image, cfg) : image);
  json out = {{"class", name(cb.result)},
              {"isValid", cb.isValid},
              {"upload", {{"width", cb.width}, {"height", cb.height}}}};
  std::cout << out.dump(2) << "\n";
  return 0;
}

// Runs the face check with a small event loop in place of an app's main thread. Closures given to
// the poster are queued, and pump() runs them on this thread until both verdicts are in. The JSON
// is built up by the two callbacks and printed at the end.
int runFace(const Image& image, double screenW, double screenH) {
  std::deque<std::function<void()>> queue;
  std::mutex m;
  std::condition_variable cv;
  // May be called from another thread, so the queue is only touched under the mutex. The
  // notification comes after the lock is released, so the woken thread does not run straight into
  // a held mutex.
  Poster poster = [&](std::function<void()> f) {
    {
      std::lock_guard lock(m);
      queue.push_back(std::move(f));
    }
    cv.notify_all();
  };
  // These, like the queue, mutex and condition variable above, must outlive the check, which gets
  // the interpreters as raw pointers and the poster with its captured references. Locals are
  // destroyed in reverse order, so keep them declared before it.
  Detector detector;
  FaceLiveness liveness;
  auto* d = require(detector.waitUntilLoaded(), kFaceDetectionModel);
  auto* l = require(liveness.waitUntilLoaded(), kFaceLivenessModel);

  SdkConfig cfg;
  cfg.screenSize = {screenW, screenH};
  // Spans the full width and leaves 173 free above and below: a height of 844 gives 498.
  cfg.maskView = {0, 173, screenW, screenH - 346};
  cfg.camera.lensDirection = CameraLensDirection::front;
  json out;
  bool gotDetection = false, gotLiveness = false;
  // Both callbacks write to out and set a flag that the wait below tests; each fills its own key,
  // so they may arrive in either order.
  FaceValidation check(
      cfg,
      [&](const std::vector<Detection>& guide, const Image& guideImage, bool valid,
          const std::string& n, double percent) {
        json faces = json::array();
        for (const Detection& g : guide) faces.push_back(detectionJson(g));
        out["detection"] = {{"isValid", valid},
                            {"name", n},
                            {"percent", percent},
                            {"guide", {{"width", guideImage.width}, {"height", guideImage.height}}},
                            {"guideDetections", faces}};
        gotDetection = true;
      },
      [&](bool valid, const std::string& n) {
        out["liveness"] = {{"isValid", valid}, {"name", n}};
        gotLiveness = true;
      },
      FaceValidation::Options{poster, {}, d, l, {}});
  // Runs queued closures until done() holds, or returns false on timeout. The deadline is set
  // once, so the 30 seconds cover the whole wait and not each closure. It is tested only while
  // waiting for work; a closure that is already running is not cut short.
  auto pump = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      std::function<void()> f;
      {
        std::unique_lock lock(m);
        // The predicate form copes with spurious wake-ups, and returns at once if something was
        // queued before the wait began.
        if (!cv.wait_until(lock, end, [&] { return !queue.empty(); })) return false;
        f = std::move(queue.front());
        queue.pop_front();
      }
      // Called after the lock is released: a closure may post another one, and locking the same
      // mutex again from this thread would deadlock.
      f();
    }
    return true;
  };
  if (!check.waitUntilReady()) throw std::runtime_error("face models did not load");
  // The answers arrive through the queue, so nothing is printed until the pump has run. Its
  // condition asks for both verdicts and also for both stages to be idle, so the locals are not
  // torn down while the check still reports work.
  check.runDetect(io::toBgraFrame(image));
  if (!pump(
          [&] { return gotDetection && gotLiveness && !check.isDetecting() && !check.isRecog(); }))
    throw std::runtime_error("no answer from the face workers");
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace

// Parses the eval form, where the model and the dataset take positions 2 and 3 and options start
// at 4. The exit status is that of runEval(), or 1 if it throws.
int evalMain(int argc, char** argv) {
  if (argc < 4) return usage();
  ekyc::eval::EvalOptions o;
  o.model = argv[2];
  o.dataset = argv[3];
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    // The i + 1 test makes an option without its value fall through to usage(). Taking the value
    // with ++i keeps the loop from reading it as an option.
    if (a == "--models" && i + 1 < argc)
      setModelsDir(argv[++i]);
    else if (a == "--pre-cropped")
      o.preCropped = true;
    else if (a == "--json")
      o.json = true;
    else if (a == "--out" && i + 1 < argc)
      o.out = argv[++i];
    else if (a == "--screen" && i + 1 < argc) {
      // Both numbers must convert: 390x844 gives 2, while a bare 390 gives 1 and ends in usage().
      if (std::sscanf(argv[++i], "%lfx%lf", &o.screenW, &o.screenH) != 2) return usage();
    } else
      return usage();
  }
  if (o.model != "card" && o.model != "face") return usage();
  try {
    return ekyc::eval::runEval(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-vision: %s\n", e.what());
    return 1;
  }
}

int main(int argc, char** argv) {
  // Has to come before the general parsing, which would take the word after eval for an image
  // path.
  if (argc >= 2 && std::string(argv[1]) == "eval") return evalMain(argc, argv);
  if (argc < 3) return usage();
  const std::string command = argv[1];
  const std::string path = argv[2];
  std::string side;
  bool crop = false;
  double screenW = 390, screenH = 844;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--models" && i + 1 < argc) {
      setModelsDir(argv[++i]);
    } else if (a == "--side" && i + 1 < argc) {
      side = argv[++i];
    } else if (a == "--crop") {
      crop = true;
    } else if (a == "--screen" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%lfx%lf", &screenW, &screenH) != 2) return usage();
    } else {
      return usage();
    }
  }
  try {
    // The image is read before the command is looked at, so an unreadable file is reported as
    // such, with status 1, even if the command is unknown.
    const Image image = io::readImage(path);
    if (command == "detect") return runDetect(image);
    if (command == "card") {
      // The side has no default and is checked only for this command; past this test, anything but
      // front means back.
      if (side != "front" && side != "back") return usage();
      return runCard(image, side == "front" ? ValidationStep::CARDFRONT : ValidationStep::CARDBACK,
                     crop, screenW, screenH);
    }
    if (command == "face") return runFace(image, screenW, screenH);
    return usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-vision: %s\n", e.what());
    return 1;
  }
}
