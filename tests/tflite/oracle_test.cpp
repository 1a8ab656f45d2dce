// Our runtime against the real TensorFlow Lite interpreter (its WebAssembly build, run by
// tools/tflite-oracle): stored outputs on fixed inputs, and live runs for every generated model.
#include <gtest/gtest.h>

#include <openssl/sha.h>
#include <png.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include <fstream>
#include <functional>

#include "oracle_util.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

// The face photo extracted at setup (never stored in the repository), nearest-sampled to
// 128 x 128 as tools/tflite-oracle/png-to-rgb.js does for the oracle.
std::vector<std::uint8_t> photo128() {
  // The environment variable, read at run time, wins over the source directory compiled into the
  // test; the compiled path is used only when the variable is unset.
  const char* source = std::getenv("EKYC_SOURCE_DIR");
  const std::string path =
      std::string(source ? source : EKYC_TEST_SOURCE_DIR) + "/data/astronaut.png";
  // The simplified libpng API needs the struct zeroed and its version set before the first call,
  // otherwise the read is refused.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error(path + " missing: run scripts/setup.sh");
  // The format goes between the two read calls: the first fills in width, height and the file's
  // own format, and setting RGB here makes libpng convert. PNG_IMAGE_SIZE depends on it too, so
  // the buffer must be sized afterwards.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the index arithmetic below relies on.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    throw std::runtime_error(path + ": " + image.message);
  const int side = 128, w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(side) * side * 3);
  // Integer division picks the source pixel and rounds down, so the index stays below h and w.
  // With a height of 512, row 1 reads source row 4 and row 127 reads row 508.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      std::copy_n(&pixels[(static_cast<std::size_t>(y * h / side) * w + x * w / side) * 3], 3,
                  &rgb[(static_cast<std::size_t>(y) * side + x) * 3]);
  return rgb;
}

// The photo, resized (nearest) to the model's input and mapped to [-1, 1].
std::vector<float> photoInput(const TensorInfo& input) {
  // Decoded on the first call and kept for the later ones. If the load throws, the next call tries
  // again.
  static const auto rgb = photo128();
  // The shape is read as batch, height, width, channels, with three channels taken for granted in
  // the buffer size.
  const int side = 128, h = input.shape.at(1), w = input.shape.at(2);
  std::vector<float> v(static_cast<std::size_t>(h) * w * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k)
        v[(static_cast<std::size_t>(y) * w + x) * 3 + k] =
            (static_cast<float>(rgb[((y * side / h) * side + x * side / w) * 3 + k]) - 127.5f) /
            127.5f;
  return v;
}

std::string dataDir() {
  const std::string dir = envDir("EKYC_DATA_DIR");
  return dir.empty() ? EKYC_TEST_DATA_DIR : dir;
}

// Two lower-case digits per byte, 64 in all. The result is compared as text with the stored hash,
// so the case of the digits matters.
std::string sha256Hex(const std::vector<std::uint8_t>& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes.data(), bytes.size(), digest);
  std::string hex;
  char buf[3];
  for (unsigned char c : digest) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  return hex;
}

// The model file hash that the stored outputs of a generated model were made from.
std::string storedHash(const std::string& file) {
  // The list holds pairs of hash and file name separated by white space. A missing list or an
  // unlisted name gives an empty string, which no computed hash equals, so the caller skips the
  // case.
  std::ifstream in(testDataPath("generated_models.sha256"));
  std::string hash, name;
  while (in >> hash >> name)
    if (name == file) return hash;
  return "";
}

// The stored outputs belong to one exact input each, so changing how a kind is filled in the
// switch below means making the stored files again.
enum class Input { Constant, Ramp, Photo };

struct StoredCase {
  const char* model;  // file name; the pretrained detector, or a file of ekyc-models
  Input input;
  const char* expected;
};

// The bool chooses the reference kernels, so both kernel sets are held to the same stored file.
class StoredOracleOutput : public ::testing::TestWithParam<std::tuple<StoredCase, bool>> {};

TEST_P(StoredOracleOutput, Matches) {
  const auto& [c, reference] = GetParam();
  std::string path;
  // The pretrained detector is used without a hash check. The other models are generated locally
  // and may be absent or built with different contents, which leads to a skip and not a failure.
  if (std::string(c.model) == "face_detection_short_range.tflite") {
    path = shortRangeDetectorPath();
  } else {
    path = dataDir() + "/models/" + c.model;
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " missing (run ekyc-models)";
    if (sha256Hex(readBytes(path)) != storedHash(c.model))
      GTEST_SKIP() << c.model << " differs from the build the stored outputs were made from; "
                   << "regenerate with tools/tflite-oracle/make-reference-data.sh (the live test "
                      "still compares)";
  }
  InterpreterOptions options;
  // Set before the interpreter is created, since the options are handed over at construction.
  options.referenceKernels = reference;
  auto interpreter = Interpreter::fromFile(path, options);
  const TensorInfo& in = interpreter->inputInfo(0);
  switch (c.input) {
    case Input::Constant:
      interpreter->setInput(std::vector<float>(in.elementCount(), 0.25f));
      break;
    case Input::Ramp:
      interpreter->setInput(rampInput(in.elementCount()));
      break;
    case Input::Photo:
      interpreter->setInput(photoInput(in));
      break;
  }
  interpreter->invoke();
  const auto ours = allOutputs(*interpreter);
  const auto expected = readFloats(testDataPath(c.expected));
  // This has to stop the test: compare walks the length of our outputs and indexes the expected
  // ones with it, so a shorter file would be read past its end.
  ASSERT_EQ(ours.size(), expected.size());
  // The tolerance grows with the expected value: 0.002 near zero, 0.003 at 10. A NaN in either
  // list counts as bad, because the check is written as a negated less-or-equal.
  const auto [bad, worst] = compare(ours, expected);
  EXPECT_EQ(bad, 0u) << "largest difference " << worst;
}

const StoredCase kStored[] = {
    {"face_detection_short_range.tflite", Input::Constant, "face_short_range_fill.f32"},
    {"face_detection_short_range.tflite", Input::Ramp, "face_short_range_ramp.f32"},
    {"face_detection_short_range.tflite", Input::Photo, "face_short_range_photo.f32"},
    {"face_detection_back.tflite", Input::Constant, "face_detection_back_fill.f32"},
    {"face_detection_back.tflite", Input::Ramp, "face_detection_back_ramp.f32"},
    {"face_detection_back.tflite", Input::Photo, "face_detection_back_photo.f32"},
    {"bench_card_mobilenetv2_1.0_224.tflite", Input::Constant,
     "bench_card_mobilenetv2_1.0_224_fill.f32"},
    {"bench_card_mobilenetv2_1.0_224.tflite", Input::Ramp,
     "bench_card_mobilenetv2_1.0_224_ramp.f32"},
    {"bench_face_mobilenetv2_0.25_128.tflite", Input::Constant,
     "bench_face_mobilenetv2_0.25_128_fill.f32"},
    {"bench_face_mobilenetv2_0.25_128.tflite", Input::Ramp,
     "bench_face_mobilenetv2_0.25_128_ramp.f32"},
};

// Ten stored cases times two kernel sets give twenty tests.
INSTANTIATE_TEST_SUITE_P(Models, StoredOracleOutput,
                         ::testing::Combine(::testing::ValuesIn(kStored), ::testing::Bool()),
                         [](const auto& info) {
                           // Test names are made from the expected file, which is different in
                           // each case, and may hold only letters, digits and underscores. So
                           // bench_face_mobilenetv2_0.25_128_fill.f32 loses its four-character
                           // ending and becomes bench_face_mobilenetv2_0_25_128_fill_fast.
                           std::string name = std::string(std::get<0>(info.param).expected);
                           name = name.substr(0, name.size() - 4) +
                                  (std::get<1>(info.param) ? "_reference" : "_fast");
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// The stored photo outputs are those of a real face: the strongest anchor is confident.
TEST(StoredDetectorData, PhotoHasAConfidentFaceAndConstantHasNone) {
  // No model runs here; only the stored files are read. The first 896 * 16 = 14336 floats are
  // passed over, and the largest of the rest goes through a sigmoid.
  auto best = [](const char* file) {
    const auto v = readFloats(testDataPath(file));
    float top = -INFINITY;
    for (std::size_t i = 896 * 16; i < v.size(); ++i) top = std::max(top, v[i]);
    return 1.f / (1.f + std::exp(-top));
  };
  // A sigmoid of 0.7 needs a raw score of about 0.85, while staying under 0.5 needs a negative
  // one.
  EXPECT_GT(best("face_short_range_photo.f32"), 0.7f);
  EXPECT_LT(best("face_short_range_fill.f32"), 0.5f);
  EXPECT_GT(best("face_detection_back_photo.f32"), 0.7f);
}

// Every model that ekyc-models wrote (wrapped detector, bench models) against a live oracle run.
TEST(GeneratedModels, MatchLiveOracleOnRamp) {
  namespace fs = std::filesystem;
  const fs::path models = fs::path(dataDir()) / "models";
  std::vector<fs::path> files;
  // Checked first because iterating over a directory that doesn't exist throws; a missing
  // directory then ends in the skip below, like an empty one.
  if (fs::is_directory(models))
    for (const auto& entry : fs::directory_iterator(models))
      if (entry.path().extension() == ".tflite") files.push_back(entry.path());
  if (files.empty()) GTEST_SKIP() << "no generated models in " << models << " (run ekyc-models)";
  // Directory order is unspecified, so sorting keeps the order of runs and messages the same each
  // time.
  std::sort(files.begin(), files.end());
  const fs::path oracle = fs::path(sourceDir()) / "tools/tflite-oracle/tflite-oracle.js";
  // The process id keeps test processes running at the same time apart. Each model in turn
  // overwrites this one file.
  const fs::path tmp =
      fs::temp_directory_path() / ("tflite-oracle-" + std::to_string(::getpid()) + ".f32");
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string command = "node '" + oracle.string() + "' '" + file.string() +
                                "' --ramp --out '" + tmp.string() + "' > /dev/null 2>&1";
    // The tool's own messages are discarded, so the command is printed to let it be repeated by
    // hand. A failure here ends the whole test, while a mismatch in values below lets the
    // remaining models run.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto expected = readFloats(tmp.string());
    auto interpreter = Interpreter::fromFile(file.string());
    interpreter->setInput(rampInput(interpreter->inputInfo(0).elementCount()));
    interpreter->invoke();
    const auto ours = allOutputs(*interpreter);
    ASSERT_EQ(ours.size(), expected.size());
    // int8 versions too: their convolutions requantize as the reference's optimised kernels
    // do (in float, ties to even), so a one-step slip in any of the 50-odd layers shows here.
    const auto [bad, worst] = compare(ours, expected);
    EXPECT_EQ(bad, 0u) << "largest difference " << worst;
    std::printf("%s: %zu outputs, largest difference %g\n", file.filename().c_str(),
                interpreter->outputCount(), static_cast<double>(worst));
  }
  fs::remove(tmp);
}

}  // namespace
}  // namespace tflite::testing
