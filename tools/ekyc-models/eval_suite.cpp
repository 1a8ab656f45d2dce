/*
 * Renders labelled test images for the card and face classifiers and lists them in CSV files.
 * writeEvalSuite() fills one ModelSuite per model, plan() turns it into a flat list of Items with
 * class, label, alteration and seed already fixed, and writeSuite() renders that list on several
 * threads. Since plan() settles all of this beforehand, the thread count changes neither names nor
 * labels nor seeds. The CSVs are written on one thread after the join, from the file names the
 * workers stored.
 */
#include "eval_suite.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "classifier.h"
#include "scenes/scenes.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/face_rules.h"
#include "vision/utils/face_validation_class.h"
#include "vision/utils/image_utils.h"

namespace ekyc::models {
namespace {

namespace fs = std::filesystem;

struct Condition {
  const char* name;
  std::function<void(scenes::Variation&, double u)> apply;  // u: uniform in [0, 1)
};

// Does not clamp, and a may exceed b: cool_light's 0.85 to 0.72 falls as u grows.
float lerp(float a, float b, double u) { return a + float(u) * (b - a); }

const std::vector<Condition>& conditions() {
  static const std::vector<Condition> list = {
      {"clean", [](scenes::Variation&, double) {}},
      {"dark", [](scenes::Variation& v, double u) { v.exposure = lerp(0.4f, 0.65f, u); }},
      {"bright", [](scenes::Variation& v, double u) { v.exposure = lerp(1.3f, 1.8f, u); }},
      {"warm_light",
       [](scenes::Variation& v, double u) {
         v.cast[0] = lerp(1.15f, 1.3f, u);
         v.cast[2] = lerp(0.85f, 0.7f, u);
       }},
      {"cool_light",
       [](scenes::Variation& v, double u) {
         v.cast[0] = lerp(0.85f, 0.72f, u);
         v.cast[2] = lerp(1.15f, 1.3f, u);
       }},
      {"blur", [](scenes::Variation& v, double u) { v.blurSigma = lerp(1.5f, 3, u); }},
      {"noise", [](scenes::Variation& v, double u) { v.noiseSigma = lerp(12, 25, u); }},
      {"jpeg", [](scenes::Variation& v, double u) { v.jpegQuality = 10 + int(u * 20); }},
      {"tilt",
       [](scenes::Variation& v, double u) {
         // The lower half of u tilts one way and the upper half the other, with fmod stretching
         // each half back to [0, 1): 0.25 gives -11.5 degrees, 0.75 gives +11.5.
         v.tiltDegrees = (u < 0.5 ? -1 : 1) * lerp(8, 15, std::fmod(u * 2, 1.0));
       }},
      {"scale",
       [](scenes::Variation& v, double u) {
         // Zooms near 1 are left out: u = 0.25 gives 0.675, u = 0.75 gives 1.275, and nothing
         // falls between 0.75 and 1.2.
         v.zoom = u < 0.5 ? lerp(0.6f, 0.75f, u * 2) : lerp(1.2f, 1.35f, u * 2 - 1);
       }},
      {"grayscale", [](scenes::Variation& v, double) { v.grayscale = true; }},
  };
  return list;
}

struct Item {
  // cls is what gets rendered; label is the expected answer, which occluded items take from
  // ModelSuite::occluded instead.
  int cls, label;
  std::string condition;
  scenes::Variation variation;
  std::uint64_t seed;
};

struct ModelSuite {
  std::string name;
  int classes;
  std::function<std::string(int)> className;
  std::function<scenes::RgbImage(int, std::uint64_t, int, int, const scenes::Variation&)> sample;
  // Label a class takes once it is covered; a negative value makes plan() skip the class.
  std::function<int(int)> occluded;
  int perClass, occludedPerClass;
  std::vector<std::string> photos;  // real-photo backdrops (cards only)
};

std::vector<Item> plan(const ModelSuite& m, std::uint64_t base) {
  std::vector<Item> items;
  std::uint64_t k = 0;
  // k runs on through both loops below, so items never share a seed. Adding a condition or
  // changing perClass shifts the seeds, and so the images, of every later item.
  auto seedOf = [&] { return base + (k++) * 7919; };
  auto uniform = [](std::uint64_t s) {
    // The shift keeps the top 53 bits of the hashed seed, so the quotient stays below 1; the photo
    // index below relies on that to stay in range.
    return double((s * 0x9E3779B97F4A7C15ull) >> 11) / 9007199254740992.0;
  };
  std::vector<Condition> list = conditions();
  if (!m.photos.empty())
    list.push_back({"photo_backdrop", [&m](scenes::Variation& v, double u) {
                      v.backgroundPhoto = m.photos[std::size_t(u * m.photos.size())];
                    }});
  for (const Condition& c : list)
    for (int cls = 0; cls < m.classes; ++cls)
      for (int i = 0; i < m.perClass; ++i) {
        Item it{cls, cls, c.name, {}, seedOf()};
        c.apply(it.variation, uniform(it.seed));
        items.push_back(it);
      }
  for (int cls = 0; cls < m.classes; ++cls) {
    const int label = m.occluded(cls);
    if (label < 0) continue;
    for (int i = 0; i < m.occludedPerClass; ++i) {
      Item it{cls, label, "occluded", {}, seedOf()};
      it.variation.occluder = true;
      items.push_back(it);
    }
  }
  return items;
}

int writeSuite(const ModelSuite& m, const fs::path& dir, bool face, std::uint64_t base,
               int threads) {
  const vision::ImageUtils::Rect size = guideCrop(face);
  const std::vector<Item> items = plan(m, base);
  for (int c = 0; c < m.classes; ++c) fs::create_directories(dir / m.className(c));
  // Sized up front: each worker fills only the slots it claimed through `next`, so no lock is
  // needed.
  std::vector<std::string> files(items.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr error;
  std::mutex errorMutex;
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t)
    pool.emplace_back([&] {
      try {
        for (std::size_t i; (i = next++) < items.size();) {
          const Item& it = items[i];
          // The folder follows the label, not the rendered class, and the index keeps names unique
          // within the suite.
          files[i] = m.className(it.label) + "/" + it.condition + "_" + std::to_string(i) + ".png";
          scenes::writePng(m.sample(it.cls, it.seed, size.w, size.h, it.variation),
                           (dir / files[i]).string());
        }
      } catch (...) {
        std::lock_guard lock(errorMutex);
        if (!error) error = std::current_exception();
        // Sends the other workers past the end, so they stop after the image in hand.
        next = items.size();
      }
    });
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
  std::map<std::string, std::ofstream> csvs;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A condition's file is opened, with its header, when its first item comes up.
    auto& csv = csvs[items[i].condition];
    if (!csv.is_open()) {
      csv.open(dir / (items[i].condition + ".csv"));
      csv << "file,label\n";
    }
    csv << files[i] << "," << m.className(items[i].label) << "\n";
  }
  return int(items.size());
}

}  // namespace

SuiteCounts writeEvalSuite(const std::string& dir, int threads, std::uint64_t seed) {
  // Far from every fitting, validation and held-out seed (those stay below 2^42).
  if (seed < (1ull << 43)) throw std::invalid_argument("suite seeds start at 2^43");
  ModelSuite card{"card",
                  scenes::kCardClassCount,
                  [](int c) { return vision::name(static_cast<vision::CardValidationClass>(c)); },
                  cardClassifierPlan().sample,
                  scenes::occludedCardClass,
                  2,
                  20,
                  scenes::backgroundPhotos(false)};
  ModelSuite face{"face",
                  scenes::kFaceClassCount,
                  [](int c) { return vision::name(vision::livenessClass(std::size_t(c))); },
                  faceClassifierPlan().sample,
                  scenes::occludedFaceClass,
                  6,
                  60,
                  {}};
  SuiteCounts n;
  n.card = writeSuite(card, fs::path(dir) / "card", false, seed, threads);
  // The offset keeps face seeds clear of card seeds, which advance by only 7919 per item.
  n.face = writeSuite(face, fs::path(dir) / "face", true, seed + (1ull << 50), threads);
  return n;
}

}  // namespace ekyc::models
