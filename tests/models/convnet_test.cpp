// The builder's network: its gradient against finite differences, its written graph against
// its own forward pass through the module's reader, and a training run that does not depend
// on the thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "convnet.h"
#include "tflite/interpreter.h"

namespace {

using namespace ekyc::models;

std::vector<float> randomInput(const ConvNetShape& s, std::uint32_t seed) {
  std::vector<float> x(std::size_t(s.height) * s.width * 3);
  std::uint32_t z = seed * 2654435761u + 7;
  for (float& v : x) {
    z = z * 1664525u + 1013904223u;
    v = float(z >> 24);  // 0-255 like a camera pixel
  }
  return x;
}

// Odd sizes exercise the SAME padding's extra bottom row and right column.
const ConvNetShape kShapes[] = {
    {12, 20, 4, 2, {4, 6}, 2, 3},  // pooled input: 6 x 10 -> 3 x 5 -> 2 x 3, single cells
    {13, 11, 3, 1, {3, 5}, 2, 3},  // 13 x 11 -> 7 x 6 -> 4 x 3, pooled to 2 x 3
};

TEST(ConvNet, BackwardMatchesFiniteDifferences) {
  for (const ConvNetShape& shape : kShapes) {
    ConvNet net(shape, 3);
    // Move the biases off zero so that ReLUs sit away from their kink.
    for (float& p : net.parameters()) p += 0.01f;
    const std::vector<float> x = randomInput(shape, 1);
    std::vector<float> r(std::size_t(shape.classes));
    for (int k = 0; k < shape.classes; ++k) r[std::size_t(k)] = 0.5f - 0.3f * float(k);
    auto lossAt = [&] {
      ConvNet::Work w;
      const std::vector<float>& z = net.forward(x.data(), w);
      return std::inner_product(z.begin(), z.end(), r.begin(), 0.0);
    };
    ConvNet::Work work;
    net.forward(x.data(), work);
    std::vector<float> grad(net.parameters().size(), 0.0f);
    net.backward(work, r.data(), grad.data());
    int checked = 0;
    for (std::size_t i = 0; i < grad.size(); i += 7, ++checked) {
      float& p = net.parameters()[i];
      const float keep = p, h = 1e-3f;
      p = keep + h;
      const double up = lossAt();
      p = keep - h;
      const double down = lossAt();
      p = keep;
      const double numeric = (up - down) / (2 * h);
      EXPECT_NEAR(grad[i], numeric, 2e-3 + 0.03 * std::fabs(numeric))
          << "parameter " << i << " of " << grad.size();
    }
    EXPECT_GT(checked, 20);
  }
}

TEST(ConvNet, WrittenGraphComputesTheNetwork) {
  for (const ConvNetShape& shape : kShapes) {
    ConvNet net(shape, 11);
    for (float& p : net.parameters()) p += 0.02f;
    const auto model = tflite::Interpreter::fromBuffer(net.write("test"));
    ASSERT_EQ(model->inputInfo(0).shape, (std::vector<int>{1, shape.height, shape.width, 3}));
    ASSERT_EQ(model->outputInfo(0).shape, (std::vector<int>{1, shape.classes}));
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const std::vector<float> x = randomInput(shape, seed);
      ConvNet::Work work;
      const std::vector<float> z = net.forward(x.data(), work);
      model->setInput(x);
      model->invoke();
      const std::vector<float> scores = model->output(0);
      const float top = *std::max_element(z.begin(), z.end());
      double sum = 0;
      for (float v : z) sum += std::exp(double(v - top));
      for (int k = 0; k < shape.classes; ++k)
        EXPECT_NEAR(scores[std::size_t(k)], std::exp(double(z[std::size_t(k)] - top)) / sum, 1e-4)
            << "class " << k;
    }
  }
}

TEST(ConvNet, LastLayerMustSplitIntoTheHeadsGrid) {
  const ConvNetShape cases[] = {
      {12, 20, 4, 1, {4, 6}, 2, 2},  // 3 x 5 does not split into 2 x 2
      {12, 21, 4, 2, {4}, 1, 1},     // 21 columns do not pool by 2
  };
  for (const ConvNetShape& shape : cases) EXPECT_THROW(ConvNet(shape, 1), std::logic_error);
}

TEST(ConvNet, TrainingIsTheSameOnAnyNumberOfThreads) {
  const ConvNetShape shape = kShapes[0];
  TrainingSet data;
  data.sampleSize = std::size_t(shape.height) * shape.width * 3;
  for (int i = 0; i < 40; ++i) {
    const std::vector<float> x = randomInput(shape, std::uint32_t(100 + i));
    data.inputs.insert(data.inputs.end(), x.begin(), x.end());
    data.labels.push_back(i % shape.classes);
  }
  auto trained = [&](int threads) {
    ConvNet net(shape, 5);
    TrainOptions o;
    o.epochs = 3;
    o.batch = 12;
    o.threads = threads;
    const TrainReport report = train(
        net, data,
        [&](float* x, int label, std::uint64_t seed) {
          x[seed % data.sampleSize] = 0;
          return label;
        },
        o);
    EXPECT_TRUE(std::isfinite(report.finalLoss));
    return net.parameters();
  };
  const std::vector<float> one = trained(1);
  EXPECT_EQ(trained(3), one);
  EXPECT_NE(ConvNet(shape, 5).parameters(), one) << "training changed nothing";
}

}  // namespace
