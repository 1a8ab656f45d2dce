/*
 * Loads model files and refuses those that do not match what the code expects. loadModel resolves
 * the path, reads the bytes, compares their hash with the manifest beside the file, builds an
 * interpreter, checks its tensors against a contract and allocates it last. Failed manifest and
 * contract checks throw ModelFileError with the path in the text; checkModels collects such
 * messages instead of passing them on.
 */
#include "vision/utils/model_files.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shape_text.h"
#include "vision/ai_service/card_liveness.h"
#include "vision/ai_service/detector.h"
#include "vision/ai_service/face_liveness.h"
#include "vision/runtime.h"

namespace vision {
namespace {

namespace fs = std::filesystem;

// A zero in a wanted shape means any positive size and is printed as a letter: {1, 0, 0, 3} gives
// "[1, H, W, 3]".
std::string wantedShapeText(const std::vector<int>& shape) {
  std::ostringstream s;
  s << '[';
  for (std::size_t i = 0; i < shape.size(); ++i)
    s << (i ? ", " : "") << (shape[i] ? std::to_string(shape[i]) : i == 1 ? "H" : "W");
  s << ']';
  return s.str();
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelFileError(path + ": cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Gives 64 lower-case digits for the 32-byte digest. checkManifest compares them as text, so the
// hashes in the manifest must be lower case too.
std::string sha256Hex(std::span<const std::uint8_t> bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[md[i] >> 4];
    hex += kHex[md[i] & 0xF];
  }
  return hex;
}

// Only the file name decides, so the directory part of the key does not matter. For a name without
// a contract the result is nullopt, and loadModel then skips the tensor check.
std::optional<ModelContract> contractFor(const std::string& key) {
  const std::string file = fs::path(key).filename().string();
  if (file == fs::path(kFaceDetectionModel).filename())
    return ModelContract{"face detector",
                         {1, 256, 256, 3},
                         {896 * 16, 896},
                         "boxes with six landmarks and raw scores of 896 anchors"};
  if (file == fs::path(kCardModel).filename())
    return ModelContract{"card model", {1, 0, 0, 3}, {26}, "one score per card class"};
  if (file == fs::path(kFaceLivenessModel).filename())
    return ModelContract{
        "face liveness model", {1, 0, 0, 3}, {5}, "scores of VALID, HAND, MASK, SUNGLASSES, COVER"};
  return std::nullopt;
}

void checkContract(const tflite::Interpreter& in, const ModelContract& c, const std::string& file) {
  // Always throws, so each check below may rely on the earlier ones: tensor 0 is read only once
  // the input count is known to be 1.
  auto fail = [&](const std::string& what) {
    throw ModelFileError(file + ": " + what + " (not a " + c.what + ")");
  };
  if (in.inputCount() != 1)
    fail("has " + std::to_string(in.inputCount()) + " inputs, the " + c.what + " takes 1");
  const tflite::TensorInfo& input = in.inputInfo(0);
  // Comparing the ranks first keeps the loop from indexing past a shorter shape. Against {1, 0, 0,
  // 3}, [1, 224, 224, 3] fits, while [1, -1, 224, 3] does not.
  bool shapeFits = input.shape.size() == c.input.size();
  for (std::size_t i = 0; shapeFits && i < c.input.size(); ++i)
    shapeFits = c.input[i] ? input.shape[i] == c.input[i] : input.shape[i] > 0;
  if (!shapeFits)
    fail("input is " + shapeText(input.shape) + ", the " + c.what + " takes " +
         wantedShapeText(c.input));
  if (input.type != tflite::ElementType::Float32)
    fail(std::string("input is ") + tflite::elementTypeName(input.type) + ", the " + c.what +
         " takes float32");
  if (in.outputCount() != c.outputs.size())
    fail("has " + std::to_string(in.outputCount()) + " outputs, the " + c.what + " gives " +
         std::to_string(c.outputs.size()) + ": " + c.outputMeaning);
  for (std::size_t o = 0; o < c.outputs.size(); ++o) {
    const tflite::TensorInfo& out = in.outputInfo(o);
    // Only the number of values is compared, not the shape: [1, 896, 1] and [896] both satisfy
    // 896.
    if (out.elementCount() != static_cast<std::size_t>(c.outputs[o]))
      fail("output " + std::to_string(o) + " is " + shapeText(out.shape) + " with " +
           std::to_string(out.elementCount()) + " values, the " + c.what + " gives " +
           std::to_string(c.outputs[o]) + ": " + c.outputMeaning);
  }
}

void checkManifest(const std::string& path, std::span<const std::uint8_t> bytes) {
  const fs::path manifest = fs::path(path).parent_path() / kModelManifest;
  const std::string name = fs::path(path).filename().string();
  std::ifstream in(manifest);
  if (!in) throw ModelFileError(path + ": no " + manifest.string() + " lists the model files");
  std::string line;
  while (std::getline(in, line)) {
    // "<hash>  <name>", or "<hash> *<name>" as sha256sum writes for binary mode.
    if (line.size() < 66 || line[64] != ' ') continue;
    // The hash fills positions 0 to 63 and the space is at 64. A second space or a star at 65
    // moves the name to 66; otherwise it starts at 65.
    std::string listed = line.substr(line[65] == '*' || line[65] == ' ' ? 66 : 65);
    if (listed != name) continue;
    // The first line with this name decides; later lines for the same name are not read.
    if (line.substr(0, 64) != sha256Hex(bytes))
      throw ModelFileError(path + ": its SHA-256 differs from " + manifest.string() +
                           " (not the file that was shipped)");
    return;
  }
  throw ModelFileError(path + ": not listed in " + manifest.string());
}

std::unique_ptr<tflite::Interpreter> loadModel(const std::string& key) {
  const std::string path = assetPath(key);
  std::vector<std::uint8_t> bytes = readFile(path);
  // Has to come before the move below, which gives the buffer away. The interpreter is thus built
  // from the very bytes that were hashed, not from a second read.
  checkManifest(path, bytes);
  auto interpreter = tflite::Interpreter::fromBuffer(std::move(bytes));
  if (std::optional<ModelContract> contract = contractFor(key))
    checkContract(*interpreter, *contract, path);
  interpreter->allocate();
  return interpreter;
}

// Loads each model in full and drops the interpreter again. An empty string means that all of them
// loaded; otherwise there is one message per failed model, joined by line breaks.
std::string checkModels() {
  std::string problems;
  for (const char* key : {kFaceDetectionModel, kCardModel, kFaceLivenessModel}) {
    try {
      loadModel(key);
    } catch (const std::exception& e) {
      problems += (problems.empty() ? "" : "\n") + std::string(e.what());
    }
  }
  return problems;
}

}  // namespace vision
