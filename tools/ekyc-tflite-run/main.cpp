// ekyc-tflite-run MODEL [--input FILE.f32 | --fill VALUE] [--reference]
// Runs a .tflite file through the module's runtime and prints a JSON object with each
// output's name, shape and values.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tflite/interpreter.h"

namespace {

int usage(const char* message) {
  if (message) std::fprintf(stderr, "ekyc-tflite-run: %s\n", message);
  std::fprintf(stderr,
               "usage: ekyc-tflite-run MODEL [--input FILE.f32 | --fill VALUE] [--reference]\n");
  return 2;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void printNumber(float v) {
  if (std::isfinite(v))
    std::printf("%.9g", static_cast<double>(v));
  else
    std::printf("null");  // JSON has no NaN or infinity
}

}  // namespace

int main(int argc, char** argv) {
  std::string model, inputFile;
  float fill = 0.f;
  bool haveFill = false;
  tflite::InterpreterOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--input" && i + 1 < argc)
      inputFile = argv[++i];
    else if (arg == "--fill" && i + 1 < argc) {
      char* end = nullptr;
      fill = std::strtof(argv[++i], &end);
      if (end == argv[i] || *end != '\0') return usage("--fill needs a number");
      haveFill = true;
    } else if (arg == "--reference")
      options.referenceKernels = true;
    else if (!arg.empty() && arg[0] == '-')
      return usage(("unknown option " + arg).c_str());
    else if (model.empty())
      model = arg;
    else
      return usage(("unexpected argument " + arg).c_str());
  }
  if (model.empty()) return usage("no model given");
  if (!inputFile.empty() && haveFill) return usage("--input and --fill exclude each other");
  try {
    auto interpreter = tflite::Interpreter::fromFile(model, options);
    interpreter->allocate();
    if (interpreter->inputCount() > 0) {
      std::span<float> input = interpreter->inputBuffer();
      if (!inputFile.empty()) {
        std::ifstream in(inputFile, std::ios::binary | std::ios::ate);
        if (!in) throw std::runtime_error("cannot open input file '" + inputFile + "'");
        const std::streamoff size = in.tellg();
        if (size != static_cast<std::streamoff>(input.size() * sizeof(float)))
          throw std::runtime_error("input file has " + std::to_string(size) +
                                   " bytes, input 0 needs " +
                                   std::to_string(input.size() * sizeof(float)));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(input.data()), size);
      } else {
        std::fill(input.begin(), input.end(), fill);
      }
    }
    interpreter->invoke();
    std::printf("{\"outputs\":[");
    for (std::size_t o = 0; o < interpreter->outputCount(); ++o) {
      const tflite::TensorInfo& info = interpreter->outputInfo(o);
      std::printf("%s{\"name\":%s,\"shape\":[", o ? "," : "", jsonString(info.name).c_str());
      for (std::size_t d = 0; d < info.shape.size(); ++d)
        std::printf("%s%d", d ? "," : "", info.shape[d]);
      std::printf("],\"type\":\"%s\",\"values\":[", tflite::elementTypeName(info.type));
      const std::vector<float> values = interpreter->output(o);
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) std::putchar(',');
        printNumber(values[i]);
      }
      std::printf("]}");
    }
    std::printf("]}\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ekyc-tflite-run: %s\n", e.what());
    return 1;
  }
  return 0;
}
