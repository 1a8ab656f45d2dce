// Writes TensorFlow Lite model files through the flatbuffers object API of the runtime's
// schema: float32 tensors, one subgraph, shapes inferred per operator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tflite/tflite_model_generated.h"

namespace ekyc::models {

namespace fb = tflite::fb;

enum class Act { None, Relu, Relu6 };

class GraphWriter {
 public:
  GraphWriter();

  // A variable tensor (activations, inputs) or a constant one with data.
  int tensor(const std::string& name, std::vector<int> shape);
  int constant(const std::string& name, std::vector<int> shape, const std::vector<float>& data);
  int constantInt(const std::string& name, std::vector<int> shape,
                  const std::vector<std::int32_t>& data);
  const std::vector<int>& shape(int tensor) const;

  // Operators; each returns its output tensor. Weights: conv [out, kh, kw, in],
  // depthwise [1, kh, kw, channels], fully connected [out, in].
  int conv2d(int input, const std::vector<float>& weights, const std::vector<float>& bias,
             int outChannels, int kernel, int stride, Act act, const std::string& name);
  int depthwise(int input, const std::vector<float>& weights, const std::vector<float>& bias,
                int kernel, int stride, Act act, const std::string& name);
  int pool(fb::BuiltinOperator op, int input, int kh, int kw, int sh, int sw,
           const std::string& name);
  int mean(int input, const std::vector<int>& axes, bool keepDims, const std::string& name);
  int add(int a, int b, const std::string& name);
  int mul(int a, int b, const std::string& name);
  int concat(const std::vector<int>& inputs, int axis, const std::string& name);
  int reshape(int input, std::vector<int> shape, const std::string& name);
  int fullyConnected(int input, const std::vector<float>& weights, const std::vector<float>& bias,
                     int outputs, Act act, const std::string& name);
  int softmax(int input, const std::string& name);

  void setInputs(std::vector<int> inputs) { inputs_ = std::move(inputs); }
  void setOutputs(std::vector<int> outputs) { outputs_ = std::move(outputs); }

  std::vector<std::uint8_t> finish(const std::string& description);

 private:
  int opcode(fb::BuiltinOperator op);
  void addOp(fb::BuiltinOperator op, std::vector<int> inputs, std::vector<int> outputs,
             fb::BuiltinOptionsUnion options);
  int buffer(const void* data, std::size_t bytes);

  fb::ModelT model_;
  fb::SubGraphT* graph_;
  std::vector<int> inputs_, outputs_;
};

// Adds an operator code to a model if absent and returns its index.
std::uint32_t opcodeIndex(fb::ModelT& model, fb::BuiltinOperator op);

// Serialises a model with the "TFL3" identifier.
std::vector<std::uint8_t> packModel(const fb::ModelT& model);

}  // namespace ekyc::models
