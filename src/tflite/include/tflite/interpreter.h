// Runtime for TensorFlow Lite model files (float32 kernels), no Qt.
//
// Threading: an Interpreter may be handed to another thread by reference, but it must never be
// invoked by two threads at once. The owner keeps it alive for as long as any worker may use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tflite {

// A malformed, truncated or unsupported model file. what() says what and where.
class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ElementType { Float32, Float16, Int32, UInt8, Int64, Int8, Bool, Int16, Other };

const char* elementTypeName(ElementType type);

struct TensorInfo {
  std::string name;
  std::vector<int> shape;
  ElementType type = ElementType::Float32;

  std::size_t elementCount() const;
};

struct InterpreterOptions {
  // Run the plain reference kernels instead of the fast ones (tests compare the two).
  bool referenceKernels = false;
  // Refuse (ModelError from allocate()) a model whose tensors need more memory; 0: no limit.
  std::size_t maxArenaBytes = 0;
  // Threads that share the matrix products and depthwise convolutions of one invoke();
  // 1 runs everything on the calling thread.
  int threads = 1;
  // Time every operator of each invoke() (see Interpreter::profile()).
  bool profile = false;
};

// One executed operator: its arithmetic (a multiply-add counts 2) and, with
// InterpreterOptions::profile, the time it took in the last invoke().
struct OperatorProfile {
  std::string name;
  double flops = 0;
  double milliseconds = 0;
};

class Interpreter {
 public:
  // Both throw ModelError; a file that cannot be read also gives ModelError.
  static std::unique_ptr<Interpreter> fromFile(const std::string& path);
  static std::unique_ptr<Interpreter> fromBuffer(std::vector<std::uint8_t> bytes);
  static std::unique_ptr<Interpreter> fromFile(const std::string& path,
                                               const InterpreterOptions& options);
  static std::unique_ptr<Interpreter> fromBuffer(std::vector<std::uint8_t> bytes,
                                                 const InterpreterOptions& options);

  virtual ~Interpreter() = default;

  virtual std::size_t inputCount() const = 0;
  virtual std::size_t outputCount() const = 0;
  virtual const TensorInfo& inputInfo(std::size_t index) const = 0;
  virtual const TensorInfo& outputInfo(std::size_t index) const = 0;

  // Plans the tensor arena. Called implicitly by the first invoke().
  virtual void allocate() = 0;

  // Input 0 as float32, elementCount() values; throws std::invalid_argument on a size mismatch.
  virtual void setInput(std::span<const float> values) = 0;
  // Direct access to input 0's float32 storage (after allocate()).
  virtual std::span<float> inputBuffer() = 0;

  // Throws std::runtime_error on a kernel failure.
  virtual void invoke() = 0;

  // Output `index` as float32: float32 tensors as they are, uint8/int32 as their integer values.
  virtual std::vector<float> output(std::size_t index) const = 0;

  // The operators invoke() runs, in order (operators folded at load are left out).
  virtual std::vector<OperatorProfile> profile() const = 0;
};

// The kernel set this processor runs: "avx512", "avx2", "neon" or "portable" (as the run-time
// choice and the EKYC_TFLITE_NO_SIMD / EKYC_TFLITE_NO_AVX512 overrides leave it).
const char* kernelSet();

}  // namespace tflite
