// A small convolutional network and its trainer: 3x3 stride-2 convolutions with ReLU, an
// average-pooled grid, a fully connected layer and softmax. Trained here with minibatch Adam on
// softmax cross-entropy, written as a TensorFlow Lite graph that the module's runtime runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ekyc::models {

struct ConvNetShape {
  int height = 0, width = 0, classes = 0;  // input rows and columns (RGB), outputs
  int inputPool = 1;                       // the input averaged over blocks of this side first
  std::vector<int> channels;               // one 3x3 stride-2 ReLU convolution each
  int headRows = 1, headCols = 1;          // grid of the average pool the head reads
};

class ConvNet {
 public:
  // He-initialised weights drawn from `seed`. Throws std::logic_error when the last
  // convolution's output does not split evenly into the head's grid.
  ConvNet(const ConvNetShape& shape, std::uint64_t seed);

  const ConvNetShape& shape() const { return shape_; }
  int featureCount() const;  // inputs of the fully connected head
  std::vector<float>& parameters() { return params_; }
  const std::vector<float>& parameters() const { return params_; }

  // Activations of one sample, kept for its backward pass.
  struct Work {
    std::vector<std::vector<float>> act;  // act[0] pooled input / 255, act[l + 1] conv l output
    std::vector<float> features, logits, grad, gradNext;
  };
  // input: height x width x 3 floats, raw 0-255 as the module feeds the file. Returns logits.
  const std::vector<float>& forward(const float* input, Work& work) const;
  // Adds to `gradient` (the layout of parameters()) the gradient of a loss whose derivative
  // by the logits of the last forward() on `work` is dLogits.
  void backward(Work& work, const float* dLogits, float* gradient) const;

  // The graph: [AVERAGE_POOL_2D], CONV_2D x n, AVERAGE_POOL_2D, RESHAPE, FULLY_CONNECTED, SOFTMAX, reading
  // raw 0-255 (the 1/255 folded into the first layer).
  std::vector<std::uint8_t> write(const std::string& description) const;

 private:
  struct Layer {
    int in, out, inH, inW, outH, outW;
    std::size_t weights, bias;  // offsets into params_; weights as [ky][kx][in][out]
  };
  ConvNetShape shape_;
  std::vector<Layer> layers_;
  std::size_t fcWeights_ = 0, fcBias_ = 0;  // [classes][features], [classes]
  std::vector<float> params_;
};

struct TrainOptions {
  int epochs = 10, batch = 32;
  float learningRate = 2e-3f, weightDecay = 1e-4f, labelSmoothing = 0.05f;
  // Share of each epoch's samples drawn again from the previous epoch's highest losses.
  double hardShare = 0.2;
  // Told after each epoch: its number (from 1), mean loss and accuracy over its passes.
  std::function<void(int, double, double)> onEpoch;
  std::uint64_t seed = 1;
  int threads = 4;
};

// Samples: inputs (height x width x 3 bytes each, the model's input values) and labels.
struct TrainingSet {
  std::vector<std::uint8_t> inputs;
  std::vector<int> labels;
  std::size_t sampleSize = 0;
  std::size_t size() const { return labels.size(); }
};

// Alters one sample's input (height x width x 3) in place for one pass, the seed unique to
// sample and epoch; returns the label of what it shows now (an occluder makes a good sample
// a fault).
using Augment = std::function<int(float* input, int label, std::uint64_t seed)>;

struct TrainReport {
  double trainAccuracy = 0;  // over the last epoch's passes, augmented
  double finalLoss = 0;
};

// Deterministic for a given seed whatever the thread count: each batch is split into fixed
// shards whose gradients are summed in order.
TrainReport train(ConvNet& net, const TrainingSet& data, const Augment& augment,
                  const TrainOptions& options);

// Runs `fn(i)` for i in [0, n) on up to `threads` threads; rethrows the first failure.
void parallelFor(int n, int threads, const std::function<void(int)>& fn);

}  // namespace ekyc::models
