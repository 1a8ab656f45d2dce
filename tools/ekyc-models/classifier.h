// Development classifiers: small convolutional networks (convnet.h) trained by the builder on
// labelled renders of the scene renderer, with capture variations, occluders and cheap
// per-pass lighting and noise changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convnet.h"
#include "scenes/scenes.h"
#include "vision/image.h"
#include "vision/utils/image_utils.h"
#include "vision/utils/model_card.h"

namespace ekyc::models {

struct ClassifierPlan {
  std::string name;
  int height = 96, width = 160;  // model input rows and columns
  int inputPool = 1;                            // the network first averages blocks this wide
  std::vector<int> channels = {8, 16, 32, 48};  // then 3x3 stride-2 layers
  int headRows = 1, headCols = 1;                // average-pooled grid the head reads
  TrainOptions training;
  int classes = 0;
  // Size of a sample: the guide crop that the module cuts from a 360 x 640 portrait frame.
  int sampleWidth = 0, sampleHeight = 0;
  // Renders a labelled sample of the given size (the guide area as the checker cuts it).
  std::function<scenes::RgbImage(int cls, std::uint64_t seed, int w, int h,
                                 const scenes::Variation& variation)>
      sample;
  int trainPerClass = 100, validationPerClass = 20, testPerClass = 30;
  std::uint64_t seed = 1;
  // Share of fitting samples drawn with a random capture variation (scenes::randomVariation,
  // each effect with probability variationRate, backdrops from the fitting half of the photos),
  // and of samples that carry an occluder under their occluded class.
  double variationShare = 0, variationRate = 0.5, occluderShare = 0;
  // Share of training passes whose input is re-lit (exposure, colour cast) or made noisier on
  // the way in, and of those the share made grey: pointwise changes, the same before or after
  // the resize.
  double passVariationShare = 0, passGreyShare = 0.15;
  // Share of training passes of a good sample with an occluded class that get an opaque patch
  // or disc (and that class): its size as a share of the input's width, its centre's range.
  double passOccluderShare = 0;
  struct Occluder {
    float minSize = 0.1f, maxSize = 0.3f, x0 = 0.2f, x1 = 0.8f, y0 = 0.2f, y1 = 0.8f;
  } passOccluder;
  std::vector<std::string> photos;
  // The class a sample of class c shows with an occluder, or -1.
  std::function<int(int)> occluded;
  // Which classes are a valid verdict (the module's own lists); empty: plain arg-max only.
  std::vector<bool> valid;
};

// The checkers' own preprocessing (vision::ImageProcessor): nearest-neighbour resize to w x h,
// float RGB 0-255. Fits and evaluations feed the model exactly what the module feeds it.
std::vector<float> toModelInput(const scenes::RgbImage& image, int w, int h);
vision::Image toVisionImage(const scenes::RgbImage& image);

struct FitReport {
  double trainAccuracy = 0, validationAccuracy = 0;
  double seconds = 0;
};

struct FittedClassifier {
  std::vector<std::uint8_t> file;  // the .tflite bytes
  FitReport report;
};

// Renders, trains and writes the model. Threads: work is split over `threads`.
FittedClassifier buildClassifier(const ClassifierPlan& plan, int threads);

// Held-out accuracy of a model file on renders of `plan` that fitting never saw, run
// through the module's own model reader. Also fills the per-class confusion counts.
struct Evaluation {
  double accuracy = 0;
  std::vector<std::vector<int>> confusion;  // [true][predicted]
};
// With the plan's valid classes the verdict is the module's rule under `card`.
Evaluation evaluateModel(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                         int threads, const vision::ModelCard& card = {});

// The model card's minimum confidence for a valid verdict, 0 to 0.95 in steps of 0.05: the
// one that lets the fewest faults through and asks the fewest good captures to be retaken
// (a fault counting twice) on the validation renders, variations included.
double chooseMinValidConfidence(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                                int threads);

// One fitting sample: the plan's render of class `cls`, or (for a share of them) a render with a
// random capture variation, or for an occluded class a good one with an occluder over it.
scenes::RgbImage fittingSample(const ClassifierPlan& plan, int cls, std::uint64_t seed);

// Seeds of the three sample sets never overlap.
std::uint64_t trainSeed(const ClassifierPlan& plan, int i);
std::uint64_t validationSeed(const ClassifierPlan& plan, int i);
std::uint64_t testSeed(const ClassifierPlan& plan, int i);

// The guide crop that the module cuts from a 360 x 640 frame of a 390 x 844 screen.
vision::ImageUtils::Rect guideCrop(bool face);

// The two development classifiers.
ClassifierPlan cardClassifierPlan();
ClassifierPlan faceClassifierPlan();

}  // namespace ekyc::models
