// Scene rendering (the virtual camera draws one frame per 33 ms at 30 fps) and the
// renders that the model builder trains on.
#include <cstdio>

#include "bench.h"
#include "classifier.h"
#include "scenes/scenes.h"

namespace {

// Times the scene renderer at the sizes listed here, then the card and face training samples, then
// one forward and backward pass of the card network. Each figure goes through bench::measure,
// which calls the lambda a few times untimed before the counted runs. Clock and seed live outside
// the lambdas, so those warm-up calls advance them too. Network, input and buffers are built
// before the last measurement and stay out of its time.
void scenesSection(const bench::Options& options) {
  double t = 0;
  const struct {
    const char* figure;
    const char* scene;
    int w, h;
  } frames[] = {
      {"scenes_card_frame_720x1280", "card_chip_front_glare", 720, 1280},
      {"scenes_face_frame_720x1280", "face_head_turns", 720, 1280},
      {"scenes_face_frame_480x640", "face_mask", 480, 640},
  };
  // The clock is not reset between figures. With 30 iterations and 3 warm-ups, the first scene
  // ends at 33 x 0.033 = 1.089 s and the next carries on from there.
  for (const auto& f : frames)
    bench::printStats(
        f.figure,
        bench::measure([&] { scenes::render(f.scene, t += 0.033, f.w, f.h); }, options.iterations));
  std::uint64_t seed = 0;
  bench::printStats("scenes_card_sample_320x192", bench::measure(
                                                      [&] {
                                                        // Seeds start at 1 and cycle through the 26 classes,
                                                        // so the median mixes their costs; 33 calls visit
                                                        // each class at least once.
                                                        ++seed;
                                                        scenes::cardSample(int(seed % 26), seed,
                                                                           320, 192);
                                                      },
                                                      options.iterations));
  bench::printStats("scenes_face_sample_160x192", bench::measure(
                                                      [&] {
                                                        // Continues the card seeds: after 33 card calls the
                                                        // first face has seed 34 and class 34 % 5 = 4.
                                                        ++seed;
                                                        scenes::faceSample(int(seed % 5), seed, 160,
                                                                           192);
                                                      },
                                                      options.iterations));
  // One training pass of the card network on one render (the builder's other hot loop).
  const ekyc::models::ClassifierPlan plan = ekyc::models::cardClassifierPlan();
  const ekyc::models::ConvNet net({plan.height, plan.width, plan.classes, plan.inputPool,
                                   plan.channels, plan.headRows, plan.headCols},
                                  1);
  std::vector<float> input =
      ekyc::models::toModelInput(scenes::cardSample(1, 1, 320, 192), plan.width, plan.height);
  // A constant 0.01 per class stands in for a loss gradient, so neither a loss nor a weight update
  // is timed.
  std::vector<float> gradient(net.parameters().size()), dLogits(std::size_t(plan.classes), 0.01f);
  ekyc::models::ConvNet::Work work;
  bench::printStats("models_card_training_pass", bench::measure(
                                                     [&] {
                                                       // Forward must come first, because backward works
                                                       // from what it left in work.
                                                       net.forward(input.data(), work);
                                                       net.backward(work, dLogits.data(),
                                                                    gradient.data());
                                                     },
                                                     options.iterations));
}

}  // namespace

// The training pass belongs to this section too, so a filter of "models" does not select it.
BENCH_SECTION("scenes", scenesSection);
