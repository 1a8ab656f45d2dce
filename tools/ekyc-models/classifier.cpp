/*
 * Trains small image classifiers on rendered scenes, writes them as model files and measures those
 * files through the runtime. A ClassifierPlan carries the sizes, class callbacks and random shares
 * that steer each step. buildClassifier renders the training set once, lets varyPass alter the
 * samples during training, and returns the file's bytes with a report. Those bytes then go to
 * chooseMinValidConfidence, which works on validation seeds, and to evaluateModel, which works on
 * test seeds, so the threshold is not picked on the images that judge it.
 */
#include "classifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "tflite/interpreter.h"
#include "vision/ai_service/tensor_input.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_rules.h"
#include "vision/utils/image_utils.h"

namespace ekyc::models {
namespace {

// The first of equal values wins. A NaN in a later place is passed over because the comparison is
// false, but a NaN at index 0 stays the answer.
int argmax(const float* v, int n) {
  int best = 0;
  for (int i = 1; i < n; ++i)
    if (v[i] > v[best]) best = i;
  return best;
}

// A uniform number in [0, 1) from a seed, for the per-pass changes.
struct PassRng {
  // This state is all there is: the same seed replays the same draws, so adding or reordering a
  // draw changes every later one.
  std::uint64_t z;
  double next() {
    z += 0x9E3779B97F4A7C15ull;
    std::uint64_t x = z;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly; dividing by 2^53 keeps
    // the result below 1.
    return double((x ^ (x >> 31)) >> 11) / 9007199254740992.0;
  }
  float uniform(float a, float b) { return a + float(next()) * (b - a); }
};

// One training pass's changes to a rendered sample, on the model's input (0-255 RGB): a small
// shift, an opaque patch or disc over a good sample (which makes it the occluded class), a box
// blur, re-lighting (exposure, colour cast), grey, sensor noise.
int varyPass(const ClassifierPlan& plan, float* x, int label, std::uint64_t seed) {
  PassRng r{seed};
  const int w = plan.width, h = plan.height;
  const std::size_t n = std::size_t(w) * h * 3;
  // Shift and blur read from this copy, since reading x while writing it would mix in pixels
  // already changed. One buffer per thread avoids an allocation for each sample.
  thread_local std::vector<float> copy;
  if (r.next() < 0.5) {
    const int dx = int(r.uniform(-4, 5)), dy = int(r.uniform(-4, 5));
    copy.assign(x, x + n);
    for (int y = 0; y < h; ++y)
      for (int xx = 0; xx < w; ++xx) {
        // Clamping repeats the border pixels where the shift reaches outside: with dx = -3,
        // columns 0 to 3 all take column 0.
        const int sy = std::clamp(y + dy, 0, h - 1), sx = std::clamp(xx + dx, 0, w - 1);
        std::copy_n(&copy[(std::size_t(sy) * w + sx) * 3], 3, x + (std::size_t(y) * w + xx) * 3);
      }
  }
  // The callback may be unset; a negative result means the class has no occluded counterpart, and
  // the sample keeps its label.
  const int occluded = plan.occluded ? plan.occluded(label) : -1;
  if (occluded >= 0 && r.next() < plan.passOccluderShare) {
    const auto& o = plan.passOccluder;
    // Both half-extents derive from the width, so the patch does not stretch with the input's
    // aspect ratio. A size of 0.2 on a width of 160 is 32 pixels, giving half-extents from 11.2 to
    // 20.8.
    const float size = r.uniform(o.minSize, o.maxSize) * float(w);
    const float rx = size * r.uniform(0.7f, 1.3f) / 2, ry = size * r.uniform(0.7f, 1.3f) / 2;
    const float cx = r.uniform(o.x0, o.x1) * float(w), cy = r.uniform(o.y0, o.y1) * float(h);
    const bool disc = r.next() < 0.5;
    float colour[3];
    if (r.next() < 0.3) {  // skin
      const float k = r.uniform(0.5f, 1.1f);
      colour[0] = 225 * k, colour[1] = 170 * k, colour[2] = 140 * k;
    } else {
      for (float& c : colour) c = r.uniform(0, 255);
    }
    for (int y = std::max(0, int(cy - ry)); y < std::min(h, int(cy + ry) + 1); ++y)
      for (int xx = std::max(0, int(cx - rx)); xx < std::min(w, int(cx + rx) + 1); ++xx) {
        const float u = (float(xx) - cx) / rx, v = (float(y) - cy) / ry;
        // In units of the half-extents, the disc is u * u + v * v <= 1 and the rectangle is |u| <=
        // 1 and |v| <= 1.
        if (disc ? u * u + v * v > 1 : std::fabs(u) > 1 || std::fabs(v) > 1) continue;
        std::copy_n(colour, 3, x + (std::size_t(y) * w + xx) * 3);
      }
    // The good class's features are now covered, so keeping the old label would teach the net to
    // accept occluded pictures.
    label = occluded;
  }
  if (r.next() < 0.15) {
    copy.assign(x, x + n);
    for (int y = 0; y < h; ++y)
      for (int xx = 0; xx < w; ++xx)
        for (int c = 0; c < 3; ++c) {
          // Border pixels are repeated, so there are nine terms everywhere and the fixed divisor
          // does not darken the edges.
          float sum = 0;
          for (int ky = -1; ky <= 1; ++ky)
            for (int kx = -1; kx <= 1; ++kx)
              sum += copy[(std::size_t(std::clamp(y + ky, 0, h - 1)) * w +
                           std::size_t(std::clamp(xx + kx, 0, w - 1))) * 3 + std::size_t(c)];
          x[(std::size_t(y) * w + xx) * 3 + std::size_t(c)] = sum / 9;
        }
  }
  // This share governs only lighting, grey and noise; the shift, patch and blur above have their
  // own odds.
  if (r.next() >= plan.passVariationShare) return label;
  float gain[3] = {1, 1, 1};
  if (r.next() < 0.7) {
    // Drawing in log space makes equal ratios equally likely: the median gain is sqrt(0.45 * 1.8)
    // = 0.9, whereas a plain uniform draw would favour brightening.
    const float e = std::exp(r.uniform(std::log(0.45f), std::log(1.8f)));
    for (float& g : gain) g = e;
  }
  // The cast multiplies the exposure channel by channel: 0.9 with a factor of 1.2 gives 1.08.
  if (r.next() < 0.5)
    for (float& g : gain) g *= r.uniform(0.75f, 1.25f);
  const bool grey = r.next() < plan.passGreyShare;
  const float noise = r.next() < 0.35 ? r.uniform(2, 25) : 0.0f;
  for (std::size_t i = 0; i < n; i += 3) {
    float* p = x + i;
    for (int c = 0; c < 3; ++c) p[c] *= gain[c];
    // The weighted sum is computed before the first assignment, so it sees all three original
    // channels. Noise comes afterwards and per channel, so a grey picture can still carry coloured
    // noise.
    if (grey) p[0] = p[1] = p[2] = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    for (int c = 0; c < 3; ++c) {
      if (noise > 0) {
        // Sum of three uniforms: close enough to Gaussian for sensor noise.
        const float u = float(r.next() + r.next() + r.next()) - 1.5f;
        // The sum of three uniforms has a standard deviation of 0.5, so the factor 2 makes `noise`
        // itself the deviation, in levels of 0-255.
        p[c] += noise * 2.0f * u;
      }
      // Clipping waits until gain and noise are both applied: 200 * 1.5 = 300 with noise of -20 is
      // 280 and ends at 255.
      p[c] = std::clamp(std::round(p[c]), 0.0f, 255.0f);
    }
  }
  return label;
}

// Renders `perClass` samples of every class from `seedOf` and keeps their model inputs.
TrainingSet renderSet(const ClassifierPlan& plan, int perClass,
                      std::uint64_t (*seedOf)(const ClassifierPlan&, int), int threads) {
  TrainingSet set;
  const int n = plan.classes * perClass;
  set.sampleSize = std::size_t(plan.height) * plan.width * 3;
  set.inputs.resize(std::size_t(n) * set.sampleSize);
  set.labels.resize(std::size_t(n));
  parallelFor(n, threads, [&](int k) {
    // Classes alternate: with 5 classes, k = 7 is class 2, image 1. Image i has the same seed in
    // every class, and each k writes only its own slice, so the threads need no lock.
    const int cls = k % plan.classes, i = k / plan.classes;
    const std::vector<float> input =
        toModelInput(fittingSample(plan, cls, seedOf(plan, i)), plan.width, plan.height);
    std::uint8_t* dst = &set.inputs[std::size_t(k) * set.sampleSize];
    // Bytes take a quarter of the space of floats. The cast drops any fraction, so 127.9 is kept
    // as 127.
    for (std::size_t j = 0; j < set.sampleSize; ++j) dst[j] = std::uint8_t(input[j]);
    set.labels[std::size_t(k)] = cls;
  });
  return set;
}

double accuracyOn(const ConvNet& net, const TrainingSet& set, int threads) {
  // char rather than bool, because vector<bool> packs neighbours into one word and parallel writes
  // to them would race.
  std::vector<char> right(set.size());
  parallelFor(int(set.size()), threads, [&](int k) {
    ConvNet::Work work;
    std::vector<float> input(set.inputs.begin() + std::ptrdiff_t(std::size_t(k) * set.sampleSize),
                             set.inputs.begin() +
                                 std::ptrdiff_t(std::size_t(k + 1) * set.sampleSize));
    const std::vector<float>& z = net.forward(input.data(), work);
    right[std::size_t(k)] = argmax(z.data(), int(z.size())) == set.labels[std::size_t(k)];
  });
  // The lower bound of 1 makes an empty set score 0 instead of dividing by zero.
  return double(std::count(right.begin(), right.end(), 1)) / double(std::max<std::size_t>(1, set.size()));
}

}  // namespace

// Plans with neighbouring seeds stay apart while i is below 1000003: seed 26 starts at 26000078
// and seed 27 at 27000081.
std::uint64_t trainSeed(const ClassifierPlan& plan, int i) {
  return plan.seed * 1000003ull + std::uint64_t(i);
}
// The 2^40 offset is far above the training seeds of the plans below, so no validation image
// repeats a training one.
std::uint64_t validationSeed(const ClassifierPlan& plan, int i) {
  return trainSeed(plan, i) + (1ull << 40);
}
std::uint64_t testSeed(const ClassifierPlan& plan, int i) {
  return trainSeed(plan, i) + (2ull << 40);
}

vision::Image toVisionImage(const scenes::RgbImage& image) {
  vision::Image out(image.width, image.height);
  for (std::size_t i = 0; i < out.data.size(); ++i)
    out.data[i] = vision::rgba(image.rgb[i * 3], image.rgb[i * 3 + 1], image.rgb[i * 3 + 2]);
  return out;
}

// Draws the samples for training and for choosing the threshold. The choices made here come from
// their own generator, started from the seed, so a given plan, class and seed repeat the same
// decisions.
scenes::RgbImage fittingSample(const ClassifierPlan& plan, int cls, std::uint64_t seed) {
  const int w = plan.sampleWidth, h = plan.sampleHeight;
  std::uint64_t z = seed * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull;
  auto uniform = [&z] {
    z ^= z >> 29;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 32;
    return double(z >> 11) / 9007199254740992.0;
  };
  scenes::Variation v;
  if (uniform() < plan.variationShare)
    v = scenes::randomVariation(seed, plan.variationRate, plan.photos);
  if (plan.occluded && uniform() < plan.occluderShare) {
    // Draw a good sample with an occluder as this occluded class, if one leads here.
    std::vector<int> sources;
    // Searches the occlusion map backwards: if classes 0 and 2 both lead to cls, sources is {0, 2}
    // and seed 7 picks index 7 % 2 = 1, class 2. A class that nothing leads to falls through to
    // its own renderer.
    for (int c = 0; c < plan.classes; ++c)
      if (plan.occluded(c) == cls) sources.push_back(c);
    if (!sources.empty()) {
      v.occluder = true;
      // The source class is rendered, but the caller still labels the picture cls.
      return plan.sample(sources[seed % sources.size()], seed, w, h, v);
    }
  }
  return plan.sample(cls, seed, w, h, v);
}

std::vector<float> toModelInput(const scenes::RgbImage& image, int w, int h) {
  // The shape is batch, height, width, channels, so h comes before w, the reverse of this
  // function's parameters.
  const vision::ImageProcessor processor({1, h, w, 3});
  std::vector<float> out(processor.size());
  processor.process(toVisionImage(image), out);
  return out;
}



FittedClassifier buildClassifier(const ClassifierPlan& plan, int threads) {
  auto start = std::chrono::steady_clock::now();
  ConvNet net({plan.height, plan.width, plan.classes, plan.inputPool, plan.channels, plan.headRows,
               plan.headCols},
              plan.seed * 0x9E3779B97F4A7C15ull + 17);
  const TrainingSet train = renderSet(plan, plan.trainPerClass, trainSeed, threads);
  // A copy, since the plan is const; the thread count and seed set next replace whatever the
  // plan's training options held.
  TrainOptions options = plan.training;
  options.threads = threads;
  options.seed = plan.seed;
  if (!options.onEpoch)
    options.onEpoch = [&plan](int epoch, double loss, double accuracy) {
      std::printf("%s: epoch %d/%d, loss %.3f, training accuracy %.3f\n", plan.name.c_str(), epoch,
                  plan.training.epochs, loss, accuracy);
      // Output to a pipe or file is block-buffered, so without the flush progress would appear
      // late.
      std::fflush(stdout);
    };
  // Qualified because the local variable `train` hides the function. varyPass changes float
  // inputs, while the stored set holds bytes, so the accuracy below is measured on unvaried
  // samples.
  ekyc::models::train(
      net, train,
      [&plan](float* x, int label, std::uint64_t seed) { return varyPass(plan, x, label, seed); },
      options);
  FittedClassifier out;
  out.report.trainAccuracy = accuracyOn(net, train, threads);
  out.report.validationAccuracy =
      accuracyOn(net, renderSet(plan, plan.validationPerClass, validationSeed, threads), threads);
  out.file = net.write(plan.name + " (development model trained on synthetic renders)");
  out.report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return out;
}

namespace {

// The model's scores, through the runtime, for n samples drawn by `sampleOf` (class, image).
std::vector<std::vector<float>> scoreSamples(const std::vector<std::uint8_t>& file, int n,
                                             const std::function<scenes::RgbImage(int k)>& sampleOf,
                                             int threads) {
  std::vector<std::vector<float>> scores(static_cast<std::size_t>(n));
  threads = std::max(1, threads);
  std::vector<std::unique_ptr<tflite::Interpreter>> interpreters;
  // One interpreter per thread, because setting the input, invoking and reading the output all
  // work on the interpreter's own state.
  for (int t = 0; t < threads; ++t) interpreters.push_back(tflite::Interpreter::fromBuffer(file));
  const auto& shape = interpreters[0]->inputInfo(0).shape;
  if (shape.size() != 4 || shape[3] != 3) throw std::runtime_error("model input is not [1,H,W,3]");
  const int h = shape[1], w = shape[2];
  // Threads take the next index when they are free, so slow renders do not hold up a fixed share.
  // Results go to scores[k], so their order does not depend on timing.
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  // An exception leaving a thread function ends the process, so the first one is kept here and
  // rethrown on the calling thread.
  std::exception_ptr error;
  std::mutex errorMutex;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      try {
        for (int k; (k = next++) < n;) {
          interpreters[std::size_t(t)]->setInput(toModelInput(sampleOf(k), w, h));
          interpreters[std::size_t(t)]->invoke();
          scores[std::size_t(k)] = interpreters[std::size_t(t)]->output(0);
        }
      } catch (...) {
        std::lock_guard lock(errorMutex);
        if (!error) error = std::current_exception();
        // Moving the counter to the end makes the other threads stop after their current sample.
        next = n;
      }
    });
  // All threads must be joined before the rethrow, since destroying a joinable std::thread calls
  // std::terminate.
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
  return scores;
}

}  // namespace

Evaluation evaluateModel(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                         int threads, const vision::ModelCard& card) {
  const int n = plan.classes * plan.testPerClass;
  const auto scores = scoreSamples(
      file, n,
      [&](int k) {
        // Uses the plain renderer with a default Variation, unlike fittingSample, so no random
        // variation or occluder is requested for test images.
        return plan.sample(k % plan.classes, testSeed(plan, k / plan.classes), plan.sampleWidth,
                           plan.sampleHeight, {});
      },
      threads);
  Evaluation e;
  // Rows are the true class and columns the predicted one.
  e.confusion.assign(std::size_t(plan.classes), std::vector<int>(std::size_t(plan.classes), 0));
  int correct = 0;
  for (int k = 0; k < n; ++k) {
    const int cls = k % plan.classes;
    int p = plan.valid.empty() ? argmax(scores[std::size_t(k)].data(), plan.classes)
                               : vision::verdictIndex(scores[std::size_t(k)], plan.valid, card);
    if (p < 0) p = 0;
    e.confusion[std::size_t(cls)][std::size_t(p)]++;
    correct += p == cls;
  }
  e.accuracy = double(correct) / n;
  return e;
}

// Tries thresholds from 0 to 0.95 in steps of 0.05. The samples are scored once and only the
// verdicts are repeated for each step. plan.valid must have an entry for every class.
double chooseMinValidConfidence(const std::vector<std::uint8_t>& file, const ClassifierPlan& plan,
                                int threads) {
  const int n = plan.classes * plan.validationPerClass;
  const auto scores = scoreSamples(
      file, n,
      [&](int k) {
        return fittingSample(plan, k % plan.classes, validationSeed(plan, k / plan.classes));
      },
      threads);
  double best = 0, bestCost = 1e9;
  for (int step = 0; step <= 19; ++step) {
    const vision::ModelCard card{step * 0.05};
    int faults = 0, accepted = 0, valids = 0, rejected = 0;
    for (int k = 0; k < n; ++k) {
      const int cls = k % plan.classes;
      const int p = vision::verdictIndex(scores[std::size_t(k)], plan.valid, card);
      const bool acceptedHere = p >= 0 && plan.valid[std::size_t(p)];
      if (plan.valid[std::size_t(cls)]) {
        ++valids;
        rejected += !acceptedHere;
      } else {
        ++faults;
        accepted += acceptedHere;
      }
    }
    // A fault let through costs the bank more than a retake asked of a good applicant.
    const double cost =
        2.0 * accepted / std::max(1, faults) + double(rejected) / std::max(1, valids);
    // A step must win by more than rounding error, so among equal costs the lowest threshold
    // stays.
    if (cost < bestCost - 1e-12) {
      bestCost = cost;
      best = card.minValidConfidence.value();
    }
  }
  return best;
}

// Computes the crop with the vision library's own cropRect for a 360 x 640 frame; useScenes
// renders samples at this size.
vision::ImageUtils::Rect guideCrop(bool face) {
  vision::SdkConfig c;
  c.screenSize = {390, 844};
  c.maskView =
      face ? vision::MaskView{0, 173, 390, 844 - 346} : vision::MaskView{16, 210, 358, 228};
  return vision::ImageUtils::cropRect(360, 640, c);
}

namespace {

// The renderer's side of a plan: its classes and samples at the guide's size, their occluded
// classes, and the module's valid classes.
void useScenes(ClassifierPlan& s, bool face) {
  // All the callbacks and tables must come from the same side, since they share one class
  // numbering. Fields not set here keep the plan's values.
  s.classes = face ? scenes::kFaceClassCount : scenes::kCardClassCount;
  s.sample = face ? scenes::faceSample : scenes::cardSample;
  s.occluded = face ? scenes::occludedFaceClass : scenes::occludedCardClass;
  s.valid = face ? vision::validLivenessClasses() : vision::validCardClasses();
  const vision::ImageUtils::Rect g = guideCrop(face);
  s.sampleWidth = g.w;
  s.sampleHeight = g.h;
}

}  // namespace

ClassifierPlan cardClassifierPlan() {
  ClassifierPlan s;
  s.name = "card classifier";
  s.height = 96;
  s.width = 160;
  s.inputPool = 2;
  s.channels = {16, 32, 64};
  // The 3 x 5 head keeps the proportions of the 96 x 160 input: both sides shrink by 32.
  s.headRows = 3;
  s.headCols = 5;
  s.training.epochs = 24;
  s.training.learningRate = 3e-3f;
  useScenes(s, false);
  s.trainPerClass = 400;
  s.validationPerClass = 20;
  s.testPerClass = 30;
  s.seed = 26;
  // Applies once, when a sample is rendered; passVariationShare applies again each time varyPass
  // runs on it.
  s.variationShare = 0.6;
  s.occluderShare = 0.35;
  s.passVariationShare = 0.5;
  // Over the card's middle, so that the patch covers the card and not the desk beside it.
  s.passOccluderShare = 0.25;
  s.passOccluder = {0.12f, 0.35f, 0.3f, 0.7f, 0.3f, 0.7f};
  // fittingSample hands these to randomVariation; the face plan leaves its photos at the default.
  s.photos = scenes::backgroundPhotos(true);
  return s;
}

ClassifierPlan faceClassifierPlan() {
  ClassifierPlan s;
  s.name = "face liveness classifier";
  s.height = 96;
  s.width = 80;
  s.channels = {12, 24, 32, 48};
  // The 6 x 5 head matches the 96 x 80 input, with both sides divided by 16.
  s.headRows = 6;
  s.headCols = 5;
  s.training.epochs = 16;
  useScenes(s, true);
  s.trainPerClass = 800;
  s.validationPerClass = 60;
  s.testPerClass = 80;
  s.seed = 5;
  s.variationShare = 0.6;
  s.occluderShare = 0.6;
  s.passVariationShare = 0.5;
  // Patches the size of an eye, the nose or the mouth, where those sit in the guide.
  s.passOccluderShare = 0.35;
  s.passOccluder = {0.08f, 0.16f, 0.3f, 0.7f, 0.3f, 0.65f};
  return s;
}

}  // namespace ekyc::models
