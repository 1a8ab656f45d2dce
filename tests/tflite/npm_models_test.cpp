// Every float/fp16 model of the public npm packages @mediapipe/face_mesh, hands, pose and
// selfie_segmentation (installed by scripts/setup.d/20-npm.sh) that the reference
// interpreter runs must load here and match it on the same input: within the landed
// tolerance, or within twice the spread between the reference's own SIMD and non-SIMD builds
// where that is larger. Models the reference refuses (custom operators) are named and left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "oracle_util.h"

namespace tflite::testing {
namespace {

namespace fs = std::filesystem;

std::string firstLine(const fs::path& file, const std::string& containing) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find(containing) != std::string::npos) return line;
  return last;
}

TEST(NpmModels, MatchTheReferenceInterpreter) {
  const fs::path dir = fs::temp_directory_path() / ("ekyc-npm-models-" + std::to_string(::getpid()));
  const std::string extract = "node '" + sourceDir() + "/tools/tflite-oracle/npm-models.js' '" +
                              dir.string() + "' > /dev/null";
  const int status = std::system(extract.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no @mediapipe npm packages in tools/npm (run scripts/setup.d/20-npm.sh)";
  }
  ASSERT_EQ(status, 0) << extract;
  std::vector<fs::path> models;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".tflite") models.push_back(entry.path());
  std::sort(models.begin(), models.end());
  int matched = 0;
  for (const fs::path& model : models) {
    SCOPED_TRACE(model.filename().string());
    const std::string simd = (dir / "simd.f32").string(), plain = (dir / "plain.f32").string();
    const fs::path log = dir / "oracle.log";
    if (runOracle(model.string(), "--ramp", simd, log.string()) != 0) {
      std::printf("%s: the reference interpreter refuses it (%s)\n", model.filename().c_str(),
                  firstLine(log, "ERROR").c_str());
      continue;
    }
    ASSERT_EQ(runOracle(model.string(), "--ramp --no-simd", plain), 0);
    const auto expected = readFloats(simd), other = readFloats(plain);
    std::unique_ptr<Interpreter> interpreter;
    ASSERT_NO_THROW(interpreter = Interpreter::fromFile(model.string()));
    ASSERT_EQ(interpreter->inputCount(), 1u);
    interpreter->setInput(rampInput(interpreter->inputInfo(0).elementCount()));
    interpreter->invoke();
    const auto ours = allOutputs(*interpreter);
    ASSERT_EQ(ours.size(), expected.size());
    ASSERT_EQ(other.size(), expected.size());
    const float spread = compare(other, expected).second;
    const auto [bad, worst] = compare(ours, expected, 2.f * spread);
    EXPECT_EQ(bad, 0u) << "largest difference " << worst << ", reference spread " << spread;
    std::printf("%s: %zu outputs, largest difference %g (reference SIMD/non-SIMD %g)\n",
                model.filename().c_str(), interpreter->outputCount(), static_cast<double>(worst),
                static_cast<double>(spread));
    ++matched;
  }
  fs::remove_all(dir);
  EXPECT_GT(matched, 0);
}

}  // namespace
}  // namespace tflite::testing
