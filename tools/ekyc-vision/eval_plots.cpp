/*
 * Draws the scores of an evaluation as two raster images, using nothing but filled rectangles on a
 * white canvas. Both writers compute pixel positions from the metrics, paint back to front through
 * one clipping helper, so later fills cover earlier ones, and hand the finished image to the PNG
 * writer.
 */
#include "eval_plots.h"

#include <algorithm>
#include <cmath>

#include "vision/image.h"
#include "vision/io/image_file.h"

namespace ekyc::eval {
namespace {

using vision::Image;
using vision::rgba;

// The rectangle is clipped to the image, so callers may pass edges that stick out; a zero or
// negative width or height paints nothing.
void fill(Image& img, int x0, int y0, int w, int h, std::uint32_t c) {
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) img.setPixel(x, y, c);
}

// White at 0 to deep blue at 1.
std::uint32_t shade(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return rgba(int(255 - 225 * t), int(255 - 185 * t), int(255 - 95 * t));
}

}  // namespace

void writeConfusionPng(const Metrics& m, const std::string& path) {
  // Large matrices get smaller cells: 12 classes make a picture 496 pixels wide (2 * 8 + 12 * 40),
  // 13 make one of 224.
  const int n = int(m.confusion.size()), cell = n > 12 ? 16 : 40, margin = 8;
  Image img(2 * margin + n * cell, 2 * margin + n * cell);
  fill(img, 0, 0, img.width, img.height, rgba(255, 255, 255));
  for (int t = 0; t < n; ++t) {
    int rowTotal = 0;
    for (int v : m.confusion[std::size_t(t)]) rowTotal += v;
    for (int p = 0; p < n; ++p) {
      const int v = m.confusion[std::size_t(t)][std::size_t(p)];
      // Dividing by the row total lets classes of different sizes be compared by colour; a class
      // without images gets 0.
      const double share = rowTotal ? double(v) / rowTotal : 0;
      const int x = margin + p * cell, y = margin + t * cell;
      // Right answers in blue, mistakes in red, so that a faint error still shows.
      const std::uint32_t c =
          t == p ? shade(share)
                 : (v ? rgba(255, int(220 - 200 * share), int(220 - 200 * share)) : shade(0));
      // One pixel less than the cell leaves a white grid line between neighbours.
      fill(img, x, y, cell - 1, cell - 1, c);
    }
  }
  vision::io::writePng(img, path);
}

void writeReliabilityPng(const Metrics& m, const std::string& path) {
  const int size = 400, margin = 20, plot = size - 2 * margin;
  Image img(size, size);
  fill(img, 0, 0, size, size, rgba(255, 255, 255));
  fill(img, margin, margin, plot, plot, rgba(246, 246, 246));
  const int bins = int(m.calibration.size());
  for (int b = 0; b < bins; ++b) {
    const CalibrationBin& bin = m.calibration[std::size_t(b)];
    // Multiplying before dividing makes each bin start where the last one ended, and the final
    // edge falls exactly on margin + plot even when bins does not divide 360.
    const int x0 = margin + b * plot / bins, x1 = margin + (b + 1) * plot / bins;
    // The gap between the bin's mean confidence and its accuracy, then the accuracy itself.
    if (bin.count) {
      // Rows count downwards, so heights are subtracted from the bottom edge: accuracy 0.75 gives
      // 20 + 360 - 270 = 110.
      const int yAcc = margin + plot - int(std::lround(bin.accuracy * plot));
      const int yConf = margin + plot - int(std::lround(bin.confidence * plot));
      fill(img, x0 + 2, std::min(yAcc, yConf), x1 - x0 - 4, std::abs(yAcc - yConf) + 1,
           rgba(235, 120, 110));
      fill(img, x0 + 2, yAcc, x1 - x0 - 4, margin + plot - yAcc, rgba(60, 110, 200));
    }
  }
  for (int i = 0; i < plot; ++i)  // the diagonal of perfect calibration
    fill(img, margin + i, margin + plot - 1 - i, 2, 2, rgba(60, 60, 60));
  // The axes lie just outside the plot area, on row 380 and column 19.
  fill(img, margin, margin + plot, plot, 1, rgba(0, 0, 0));
  fill(img, margin - 1, margin, 1, plot, rgba(0, 0, 0));
  vision::io::writePng(img, path);
}

}  // namespace ekyc::eval
