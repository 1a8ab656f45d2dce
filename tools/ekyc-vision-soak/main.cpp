// ekyc-vision-soak: feeds FaceValidation with 30 frames per second for a while (10 minutes by
// default) with the real models, and prints frames offered and checked, the resident memory
// at start and end, and whether a flag stayed set. Not part of the test suite.
//   ekyc-vision-soak [--minutes M] [--fps N] [--models DIR]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include "vision/face_validation.h"
#include "vision/io/image_file.h"
#include "vision/runtime.h"
#include "vision/utils/image_utils.h"

using namespace vision;
using Clock = std::chrono::steady_clock;

namespace {

double residentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The photo's head moving slowly across a 1280 x 720 frame.
CameraImage frameAt(const Image& photo, int i) {
  Image img(1280, 720);
  const int dx = static_cast<int>(300 * (1 + std::sin(i / 90.0)));
  for (int y = 0; y < photo.height && y + 104 < 720; ++y)
    for (int x = 0; x < photo.width; ++x) img.setPixel(dx + 84 + x, 104 + y, photo.getPixel(x, y));
  return io::toYuv420Frame(img, 2);
}

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10;
  int fps = 30;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--minutes" && i + 1 < argc)
      minutes = std::atof(argv[++i]);
    else if (a == "--fps" && i + 1 < argc)
      fps = std::atoi(argv[++i]);
    else if (a == "--models" && i + 1 < argc)
      setModelsDir(argv[++i]);
    else {
      std::fprintf(stderr, "usage: ekyc-vision-soak [--minutes M] [--fps N] [--models DIR]\n");
      return 2;
    }
  }
  setLogSink([](const std::string&) {});
  const std::string photoPath = std::string(EKYC_SOAK_SOURCE_DIR) + "/data/astronaut.png";
  if (!std::filesystem::exists(photoPath)) {
    std::fprintf(stderr, "missing %s\n", photoPath.c_str());
    return 1;
  }
  const Image photo = io::readImage(photoPath);

  std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> queue;
  Poster poster = [&](std::function<void()> f) {
    {
      std::lock_guard lock(m);
      queue.push_back(std::move(f));
    }
    cv.notify_all();
  };
  // Runs posted answers until `until`, like the interface thread's event loop.
  auto pump = [&](Clock::time_point until) {
    for (;;) {
      std::function<void()> f;
      {
        std::unique_lock lock(m);
        if (!cv.wait_until(lock, until, [&] { return !queue.empty(); })) return;
        f = std::move(queue.front());
        queue.pop_front();
      }
      f();
    }
  };

  long checked = 0, verdicts = 0;
  SdkConfig cfg;
  cfg.screenSize = {390, 844};
  cfg.maskView = {0, 173, 390, 844 - 346};
  cfg.camera.lensDirection = CameraLensDirection::front;
  FaceValidation check(
      cfg,
      [&](const std::vector<Detection>&, const Image&, bool, const std::string&, double) {
        ++checked;
      },
      [&](bool, const std::string&) { ++verdicts; },
      FaceValidation::Options{poster, {}, nullptr, nullptr, {}});
  const auto startWait = Clock::now();
  while (!check.ready() && Clock::now() - startWait < std::chrono::seconds(30))
    pump(Clock::now() + std::chrono::milliseconds(50));
  if (!check.ready()) {
    std::fprintf(stderr, "models or workers not ready (models dir %s)\n", modelsDir().c_str());
    return 1;
  }

  // Frames are made ahead so that the loop measures the checker, not the frame maker.
  std::vector<CameraImage> frames;
  for (int i = 0; i < 30; ++i) frames.push_back(frameAt(photo, i * 6));

  const double rssLaunch = residentMb();
  const auto period = std::chrono::nanoseconds(1000000000LL / fps);
  long offered = 0;
  double longestFlagMs = 0;
  Clock::time_point flagSince{};
  bool flagSet = false;
  // One frame period: offer, then run answers until the next frame is due.
  auto step = [&](Clock::time_point next) {
    check.runDetect(frames[offered % frames.size()]);
    ++offered;
    if ((check.isDetecting() || check.isRecog()) && !flagSet) {
      flagSet = true;
      flagSince = Clock::now();
    }
    pump(next);
    if (flagSet) {
      longestFlagMs =
          std::max(longestFlagMs,
                   std::chrono::duration<double, std::milli>(Clock::now() - flagSince).count());
      if (!check.isDetecting() && !check.isRecog()) flagSet = false;
    }
  };
  // Ten seconds of warm-up (thread arenas, first allocations) before the start figure.
  auto next = Clock::now();
  const auto warmEnd = next + std::chrono::seconds(10);
  while (next < warmEnd) step(next += period);
  const long warmOffered = offered;
  const int warmSent = check.framesSent();
  const long warmChecked = checked;
  const long warmVerdicts = verdicts;
  const double rssStart = residentMb();
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<long long>(minutes * 60000));
  next = start;
  while (next < end) step(next += period);
  // Let the last answers arrive.
  const auto settleEnd = Clock::now() + std::chrono::seconds(5);
  while ((check.isDetecting() || check.isRecog()) && Clock::now() < settleEnd)
    pump(Clock::now() + std::chrono::milliseconds(20));
  const double rssEnd = residentMb();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf("soak_seconds: %.1f s\n", seconds);
  std::printf("frames_offered: %ld frames\n", offered - warmOffered);
  std::printf("frames_sent: %d frames\n", check.framesSent() - warmSent);
  std::printf("frames_checked: %ld frames\n", checked - warmChecked);
  std::printf("liveness_verdicts: %ld verdicts\n", verdicts - warmVerdicts);
  std::printf("rss_launch: %.1f MB\n", rssLaunch);
  std::printf("rss_start: %.1f MB\n", rssStart);
  std::printf("rss_end: %.1f MB\n", rssEnd);
  std::printf("rss_growth: %.1f MB\n", rssEnd - rssStart);
  std::printf("longest_flag_set: %.1f ms\n", longestFlagMs);
  const bool stuck = check.isDetecting() || check.isRecog();
  std::printf("flag_left_set: %s\n", stuck ? "yes" : "no");
  return stuck || rssEnd - rssStart > 5 ? 1 : 0;
}
