// Any byte string: the reader either refuses it with ModelError or yields an interpreter
// that runs. Sanitizers turn any out-of-bounds access into a crash.
#include <cstdint>
#include <vector>

#include "tflite/interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tflite::InterpreterOptions options;
  options.maxArenaBytes = 4 << 20;  // keeps each run short; larger models are refused cleanly
  try {
    auto interpreter =
        tflite::Interpreter::fromBuffer(std::vector<std::uint8_t>(data, data + size), options);
    for (std::size_t i = 0; i < interpreter->inputCount(); ++i) interpreter->inputInfo(i);
    interpreter->allocate();
    if (interpreter->inputCount() > 0) {
      float v = 0.5f;
      for (float& x : interpreter->inputBuffer()) x = (v = -v * 1.01f);
    }
    interpreter->invoke();
    for (std::size_t o = 0; o < interpreter->outputCount(); ++o) interpreter->output(o);
  } catch (const tflite::ModelError&) {
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
