// The model files are checked when they load: listed with their SHA-256 in the manifest, and
// shaped as the module needs. A folder of the built files is arranged per case, wrongly on
// purpose, and loaded through the real loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/card_validation.h"
#include "vision/utils/card_validation_class.h"
#include "vision/utils/model_card.h"
#include "vision/utils/model_files.h"
#include "vision_test_support.h"

using namespace vision;
using namespace vision::testing;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A models folder holding, under each key's file name, the built file of another key.
class ModelsFolder {
 public:
  ModelsFolder() : root_(fs::temp_directory_path() / ("ekyc-models-" + std::to_string(getpid()))) {
    fs::create_directories(root_ / "models");
    setModelsDir(root_.string());
  }
  ~ModelsFolder() {
    setModelsDir("");
    fs::remove_all(root_);
  }
  // Places the built file of `from` under the file name of `as`.
  void place(const std::string& as, const std::string& from) {
    files_[fs::path(as).filename().string()] = bytesOf(modelPath(from));
  }
  std::vector<std::uint8_t>& bytes(const std::string& key) {
    return files_[fs::path(key).filename().string()];
  }
  // Writes the files and a manifest of their hashes; `hashes` lists another hash for a file,
  // or "" to leave it out.
  void write(bool withManifest = true, const std::map<std::string, std::string>& hashes = {}) {
    std::string manifest;
    for (const auto& [name, data] : files_) {
      std::ofstream(root_ / "models" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
      auto h = hashes.find(name);
      if (h == hashes.end() || !h->second.empty())
        manifest += (h == hashes.end() ? sha256Hex(data) : h->second) + "  " + name + "\n";
    }
    if (withManifest) std::ofstream(root_ / "models" / kModelManifest) << manifest;
  }

 private:
  fs::path root_;
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

const std::string kModels[] = {kFaceDetectionModel, kCardModel, kFaceLivenessModel};

}  // namespace

TEST(ModelFiles, ShippedFilesLoadAndTheBuiltManifestListsThem) {
  for (const std::string& key : kModels)
    if (!requireFile(modelPath(key))) return;
  setModelsDir(dataDir());
  EXPECT_EQ(checkModels(), "");
  for (const std::string& key : kModels) EXPECT_NO_THROW(loadModel(key)) << key;
  setModelsDir("");
}

TEST(ModelFiles, WrongOrAlteredFilesAreRefusedNamingFileAndMismatch) {
  for (const std::string& key : kModels)
    if (!requireFile(modelPath(key))) return;
  const std::string card = fs::path(kCardModel).filename().string();
  struct Case {
    const char* what;
    std::string key, placed;  // the key loaded, and whose built file stands under its name
    std::function<void(ModelsFolder&)> spoil;  // after placing, before writing
    bool manifest;
    std::map<std::string, std::string> hashes;
    std::string want;  // part of the error
  } cases[] = {
      {"card model as the liveness model",
       kFaceLivenessModel,
       kCardModel,
       nullptr,
       true,
       {},
       "output 0 is [1, 26] with 26 values, the face liveness model gives 5"},
      {"classifier as the detector",
       kFaceDetectionModel,
       kFaceLivenessModel,
       nullptr,
       true,
       {},
       "input is [1, 96, 80, 3], the face detector takes [1, 256, 256, 3]"},
      {"detector as the card model",
       kCardModel,
       kFaceDetectionModel,
       nullptr,
       true,
       {},
       "has 2 outputs, the card model gives 1"},
      {"one byte changed",
       kCardModel,
       kCardModel,
       [](ModelsFolder& m) { m.bytes(kCardModel).back() ^= 1; },
       true,
       {{card, sha256Hex(bytesOf(modelPath(kCardModel)))}},
       "SHA-256 differs from"},
      {"not in the manifest", kCardModel, kCardModel, nullptr, true, {{card, ""}}, "not listed in"},
      {"no manifest", kCardModel, kCardModel, nullptr, false, {}, "manifest.sha256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelsFolder folder;
    for (const std::string& key : kModels) folder.place(key, key);
    folder.place(c.key, c.placed);
    if (c.spoil) c.spoil(folder);
    folder.write(c.manifest, c.hashes);
    try {
      loadModel(c.key);
      ADD_FAILURE() << "loaded";
    } catch (const ModelFileError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(fs::path(c.key).filename().string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.want), std::string::npos) << what;
    }
    // The screens' status names the same file; the other two are fine.
    const std::string status = checkModels();
    EXPECT_NE(status.find(c.want), std::string::npos) << status;
    if (c.manifest) {
      EXPECT_EQ(status.find('\n'), std::string::npos) << status;
    }
  }
}

// A checker whose model is refused prints why and never judges a capture.
TEST(ModelFiles, ACheckerWithARefusedModelReportsNothing) {
  if (!requireFile(modelPath(kFaceDetectionModel))) return;
  LogCapture logs;
  ModelsFolder folder;
  folder.place(kCardModel, kFaceDetectionModel);
  folder.write();
  struct Never : CardValidationCallBack {
    void takePicture(std::optional<Image>, CardValidationClass, bool) override { ADD_FAILURE(); }
  } never;
  SdkConfig cfg;
  cfg.screenSize = {390, 844};
  cfg.maskView = {16, 210, 358, 228};
  CardValidation check(cfg, &never);
  EXPECT_EQ(check.cardLiveness().waitUntilLoaded(), nullptr);
  EXPECT_TRUE(logs.has("Error while creating interpreter: "));
  EXPECT_THROW(check.detectImage(Image(64, 64)), std::runtime_error);
}

// A model card beside the card model raises the bar for "valid": the same scores that pass by
// arg-max are retaken as the best rejection. A card missing from the manifest is refused and
// the arg-max rule stays.
TEST(ModelFiles, ModelCardSetsTheMinimumConfidenceForValid) {
  auto scores = [](float valid, float glare) {
    std::vector<float> s(26, 0.0f);
    s[1] = valid;  // valid_front_CCCD
    s[9] = glare;  // invalid_spotlight_CCCD_front
    return s;
  };
  const ModelCard card = parseModelCard(R"({"min_valid_confidence": 0.7})");
  EXPECT_EQ(verdictIndex(scores(0.69f, 0.2f), validCardClasses(), card), 9);
  EXPECT_EQ(verdictIndex(scores(0.75f, 0.2f), validCardClasses(), card), 1);
  EXPECT_EQ(verdictIndex(scores(0.69f, 0.2f), validCardClasses(), ModelCard{}), 1);
  EXPECT_EQ(verdictIndex(scores(0.2f, 0.69f), validCardClasses(), card), 9);
  EXPECT_EQ(verdictIndex(std::vector<float>(26, 0.5f), validCardClasses(), card), -1);
  EXPECT_THROW(parseModelCard(R"({"min_valid_confidence": 1.5})"), std::runtime_error);
  EXPECT_THROW(parseModelCard("[1]"), std::runtime_error);

  for (bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "listed" : "not listed");
    LogCapture logs;
    ModelsFolder folder;
    folder.place(kCardModel, kCardModel);
    const std::string text = R"({"min_valid_confidence": 0.8})";
    folder.bytes(modelCardKey(kCardModel)).assign(text.begin(), text.end());
    folder.write(true, listed ? std::map<std::string, std::string>{}
                              : std::map<std::string, std::string>{
                                    {fs::path(modelCardKey(kCardModel)).filename().string(), ""}});
    CardLiveness model;
    ASSERT_EQ(model.modelCard().minValidConfidence.has_value(), listed);
    if (listed) {
      EXPECT_DOUBLE_EQ(*model.modelCard().minValidConfidence, 0.8);
    } else {
      EXPECT_TRUE(logs.has("Model card refused"));
    }
  }
}
