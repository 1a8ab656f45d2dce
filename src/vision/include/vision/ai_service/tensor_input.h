// The preprocessing pipeline of the models: a nearest-neighbour resize to the input tensor's
// rows x columns and a per-value mapping, written as float32 RGB. The classifiers stretch their
// crop to the input (aspect ratio not kept); the detector pads its image to a square first, so
// that faces keep their shape. The model builder feeds its fits and evaluations through this
// same code.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "vision/image.h"

namespace vision {

// Where an image lies in the square that it is padded to: side x side, the image at
// (padX, padY), centred. Detections in the square's normalised coordinates map back with it.
struct Letterbox {
  int side = 0, padX = 0, padY = 0, width = 0, height = 0;
  static Letterbox of(int width, int height);
  double toImageX(double u) const { return (u * side - padX) / width; }
  double toImageY(double v) const { return (v * side - padY) / height; }
  double toImageWidth(double w) const { return w * side / width; }
  double toImageHeight(double h) const { return h * side / height; }
};

class ImageProcessor {
 public:
  // inputShape [1, rows, cols, 3]; mean/std give (v - mean) / std for every channel value.
  ImageProcessor(const std::vector<int>& inputShape, double mean = 0.0, double stddev = 1.0);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::size_t size() const { return static_cast<std::size_t>(rows_) * cols_ * 3; }
  // Stretched to the input.
  void process(const Image& image, std::span<float> out) const;
  // Padded to a centred square of black first (the input must be square), then resized.
  Letterbox processLetterboxed(const Image& image, std::span<float> out) const;

 private:
  // Nearest-neighbour sampling of a srcW x srcH area whose top-left lies at (-offX, -offY) of
  // the image; positions off the image read black.
  void sample(const Image& image, int srcW, int srcH, int offX, int offY,
              std::span<float> out) const;

  int rows_ = 0, cols_ = 0;
  std::array<float, 256> lut_{};
};

}  // namespace vision
