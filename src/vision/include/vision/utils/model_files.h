// What the module requires of its three model files, checked when a file is loaded: the file
// is listed with its SHA-256 in the models folder's manifest, and its tensors fit the contract.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "tflite/interpreter.h"

namespace vision {

// A model file that must not be run. what() names the file and what is wrong with it.
class ModelFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Next to the model files: one line "<sha256 hex>  <file name>" per file (sha256sum's format).
// The model builder writes it; a host that ships its own trained models ships its own.
inline constexpr const char* kModelManifest = "manifest.sha256";

std::string sha256Hex(std::span<const std::uint8_t> bytes);

struct ModelContract {
  const char* what;           // "face detector"
  std::vector<int> input;     // float32 [1, H, W, 3]; 0 where any positive size goes
  std::vector<int> outputs;   // values of each output, in order; the count must match
  const char* outputMeaning;  // "boxes and scores of 896 anchors", "one score per class"
};

// The contract of a model asset key ("models/face_detection_back.tflite"); nothing for a key
// the module does not know.
std::optional<ModelContract> contractFor(const std::string& key);

// Throws ModelFileError naming `file` and the first mismatch.
void checkContract(const tflite::Interpreter& interpreter, const ModelContract& contract,
                   const std::string& file);
// Throws ModelFileError unless the manifest next to `path` lists the file with this hash.
void checkManifest(const std::string& path, std::span<const std::uint8_t> bytes);

// Reads the asset, checks it against the manifest and (for a known key) its contract, and
// gives its interpreter with tensors allocated. Throws ModelFileError or tflite::ModelError.
std::unique_ptr<tflite::Interpreter> loadModel(const std::string& key);

// For the screens: "" when the three model files load and fit, otherwise one line per file
// that does not ("<file>: <what is wrong>"). Reads and checks every file on the caller's thread.
std::string checkModels();

}  // namespace vision
