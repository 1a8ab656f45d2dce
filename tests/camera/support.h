// Shared pieces of the camera tests: waiting on the Qt event loop, turning a delivered frame
// back into an upright picture through the vision module, and comparing pictures coarsely.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <qcoro/qcorotask.h>

#include "scenes/scenes.h"
#include "vision/camera_image.h"
#include "vision/image.h"
#include "vision/utils/image_utils.h"

namespace camtest {

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

namespace detail {
template <typename T>
QCoro::Task<> runTask(QCoro::Task<T>& task, std::optional<T>& out, std::exception_ptr& error,
                      bool& done) {
  try {
    out = co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}
inline QCoro::Task<> runTask(QCoro::Task<void>& task, std::exception_ptr& error, bool& done) {
  try {
    co_await task;
  } catch (...) {
    error = std::current_exception();
  }
  done = true;
}
}  // namespace detail

// Waits for a task on the event loop and rethrows its error (QCoro 0.8's waitFor never
// returns from a task that throws).
template <typename T>
T await(QCoro::Task<T> task, int ms = 30000) {
  std::exception_ptr error;
  bool done = false;
  if constexpr (std::is_void_v<T>) {
    auto runner = detail::runTask(task, error, done);
    waitUntil([&] { return done; }, ms);
    if (error) std::rethrow_exception(error);
    if (!done) throw std::runtime_error("task did not finish");
  } else {
    std::optional<T> out;
    auto runner = detail::runTask(task, out, error, done);
    waitUntil([&] { return done; }, ms);
    if (error) std::rethrow_exception(error);
    if (!done) throw std::runtime_error("task did not finish");
    return std::move(*out);
  }
}

inline void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the capture screens do with a frame: convert it and turn it upright.
inline vision::Image upright(const vision::CameraImage& frame, int rotation) {
  auto image = vision::ImageUtils::convertCameraImage(frame);
  if (!image) return {};
  return rotation ? vision::copyRotate(*image, rotation) : *image;
}

inline vision::Image fromRgb(const scenes::RgbImage& rgb) {
  vision::Image image(rgb.width, rgb.height);
  for (int i = 0; i < rgb.width * rgb.height; ++i)
    image.data[i] = vision::rgba(rgb.rgb[3 * i], rgb.rgb[3 * i + 1], rgb.rgb[3 * i + 2]);
  return image;
}

inline vision::Image fromQImage(const QImage& source) {
  const QImage q = source.convertToFormat(QImage::Format_RGB888);
  vision::Image image(q.width(), q.height());
  for (int y = 0; y < q.height(); ++y) {
    const uchar* line = q.constScanLine(y);
    for (int x = 0; x < q.width(); ++x)
      image.setPixel(x, y, vision::rgba(line[3 * x], line[3 * x + 1], line[3 * x + 2]));
  }
  return image;
}

// Mean absolute difference (0..255) of the 12 x 20 block averages of two pictures of the
// same size: small for the same scene (a card shakes a little, encoders blur), large for
// another scene.
inline double sceneDistance(const vision::Image& a, const vision::Image& b) {
  if (a.width != b.width || a.height != b.height || a.empty()) return 255;
  constexpr int bx = 12, by = 20;
  double total = 0;
  for (int j = 0; j < by; ++j)
    for (int i = 0; i < bx; ++i) {
      const int x0 = i * a.width / bx, x1 = (i + 1) * a.width / bx;
      const int y0 = j * a.height / by, y1 = (j + 1) * a.height / by;
      double sa[3] = {}, sb[3] = {};
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const auto p = a.getPixel(x, y), q = b.getPixel(x, y);
          sa[0] += vision::red(p), sa[1] += vision::green(p), sa[2] += vision::blue(p);
          sb[0] += vision::red(q), sb[1] += vision::green(q), sb[2] += vision::blue(q);
        }
      const double n = double(x1 - x0) * (y1 - y0);
      for (int k = 0; k < 3; ++k) total += std::abs(sa[k] - sb[k]) / n;
    }
  return total / (bx * by * 3);
}

}  // namespace camtest
