// Small models written with the generated flatbuffers API, to drive the real reader.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tflite/tflite_model_generated.h"

namespace tflite::testing {

namespace fbt = tflite::fb;

// Assembles a TFLite model in memory as generated object-API structs and serializes it to
// flatbuffer bytes. Tensors, constants and operators go into one subgraph, and the index returned
// for a tensor is what operators and the graph's input and output lists use to refer to it.
// Constant data lives in separate model buffers that tensors name by index. Operators name their
// kind through a shared opcode table, filled on first use. Nothing checks shapes, indices or
// operator order, so callers must supply consistent ones.
class ModelBuilder {
 public:
  ModelBuilder() {
    model_.version = 3;
    model_.buffers.push_back(std::make_unique<fbt::BufferT>());  // buffer 0: the empty one
    model_.subgraphs.push_back(std::make_unique<fbt::SubGraphT>());
  }

  // A tensor without data; returns its index.
  int tensor(const std::string& name, std::vector<int> shape,
             fbt::TensorType type = fbt::TensorType::FLOAT32) {
    auto t = std::make_unique<fbt::TensorT>();
    t->name = name;
    t->shape = std::move(shape);
    t->type = type;
    // Index 0 is the empty buffer pushed by the constructor; withData overwrites it for tensors
    // that carry data.
    t->buffer = 0;
    graph().tensors.push_back(std::move(t));
    return static_cast<int>(graph().tensors.size() - 1);
  }

  // The byte count comes from the values, not from the shape, so the two have to agree: shape {2,
  // 3} needs 6 floats, 24 bytes.
  int constant(const std::string& name, std::vector<int> shape, const std::vector<float>& values) {
    return withData(name, std::move(shape), fbt::TensorType::FLOAT32, values.data(),
                    values.size() * 4);
  }
  int constantInt(const std::string& name, std::vector<int> shape,
                  const std::vector<std::int32_t>& values) {
    return withData(name, std::move(shape), fbt::TensorType::INT32, values.data(),
                    values.size() * 4);
  }
  int withData(const std::string& name, std::vector<int> shape, fbt::TensorType type,
               const void* data, std::size_t bytes) {
    auto b = std::make_unique<fbt::BufferT>();
    b->data.resize(bytes);
    // An empty vector may hand over a null pointer, which memcpy must not receive even for zero
    // bytes.
    if (bytes) std::memcpy(b->data.data(), data, bytes);
    model_.buffers.push_back(std::move(b));
    const int index = tensor(name, std::move(shape), type);
    // tensor() adds no buffer, so the last one is still the one pushed above.
    graph().tensors[index]->buffer = static_cast<std::uint32_t>(model_.buffers.size() - 1);
    return index;
  }

  // Adds an operator; options is one of the generated option tables (or empty).
  fbt::OperatorT& op(fbt::BuiltinOperator code, std::vector<int> inputs, std::vector<int> outputs,
                     fbt::BuiltinOptionsUnion options = {}) {
    auto o = std::make_unique<fbt::OperatorT>();
    o->opcode_index = opcode(code);
    o->inputs = std::move(inputs);
    o->outputs = std::move(outputs);
    o->builtin_options = std::move(options);
    graph().operators.push_back(std::move(o));
    // The operator is owned through a unique_ptr, so this reference stays valid when later
    // operators make the vector grow.
    return *graph().operators.back();
  }

  void inputs(std::vector<int> indices) { graph().inputs = std::move(indices); }
  void outputs(std::vector<int> indices) { graph().outputs = std::move(indices); }

  fbt::ModelT& model() { return model_; }
  fbt::SubGraphT& graph() { return *model_.subgraphs[0]; }

  std::vector<std::uint8_t> bytes() const {
    flatbuffers::FlatBufferBuilder fbb;
    fbt::FinishModelBuffer(fbb, fbt::Model::Pack(fbb, &model_));
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
  }

  // The same model with every non-empty buffer kept after the flatbuffer (as large models are
  // stored), each 16-byte aligned and addressed by offset and size from the file's start.
  std::vector<std::uint8_t> bytesWithExternalBuffers() const {
    fbt::ModelT m;
    std::vector<std::vector<std::uint8_t>> data;
    {
      // Deep copy through a round trip: ModelT holds unique_ptrs.
      const std::vector<std::uint8_t> inline_ = bytes();
      fbt::GetModel(inline_.data())->UnPackTo(&m);
    }
    for (auto& b : m.buffers) {
      data.push_back(std::move(b->data));
      // A moved-from vector has no guaranteed content; clearing it keeps the data out of the
      // packed flatbuffer.
      b->data.clear();
      // Non-zero placeholders, so that the fields are written and the size stays the same.
      b->offset = data.back().empty() ? 0 : 2;
      b->size = data.back().size();
    }
    auto pack = [&m] {
      flatbuffers::FlatBufferBuilder fbb;
      fbt::FinishModelBuffer(fbb, fbt::Model::Pack(fbb, &m));
      return std::vector<std::uint8_t>(fbb.GetBufferPointer(),
                                       fbb.GetBufferPointer() + fbb.GetSize());
    };
    const std::size_t head = pack().size();
    // Rounds up to the next multiple of 16: a head of 1000 bytes puts the first buffer at 1008,
    // and 20 bytes there put the next at 1040.
    std::size_t at = (head + 15) / 16 * 16;
    for (std::size_t i = 0; i < m.buffers.size(); ++i) {
      if (data[i].empty()) continue;
      m.buffers[i]->offset = at;
      at = (at + data[i].size() + 15) / 16 * 16;
    }
    std::vector<std::uint8_t> file = pack();
    // The offsets were computed from the first pack's size, so a different size now would make
    // them point at the wrong bytes.
    if (file.size() != head) throw std::logic_error("flatbuffer size changed with the offsets");
    for (std::size_t i = 0; i < m.buffers.size(); ++i) {
      if (data[i].empty()) continue;
      // Zero-fills the gap up to the aligned offset; offsets ascend in buffer order, so this never
      // cuts off data already written.
      file.resize(m.buffers[i]->offset, 0);
      file.insert(file.end(), data[i].begin(), data[i].end());
    }
    return file;
  }

  // Returns the index of the code's table entry, adding one only if none exists, so repeated
  // operators share an entry.
  std::uint32_t opcode(fbt::BuiltinOperator code) {
    for (std::size_t i = 0; i < model_.operator_codes.size(); ++i)
      if (model_.operator_codes[i]->builtin_code == code) return static_cast<std::uint32_t>(i);
    auto c = std::make_unique<fbt::OperatorCodeT>();
    c->builtin_code = code;
    const int value = static_cast<int>(code);
    // The older field is a signed byte, so larger codes are stored as 127 and builtin_code carries
    // the real value: 150 gives 127, 3 stays 3.
    c->deprecated_builtin_code = static_cast<std::int8_t>(value < 127 ? value : 127);
    model_.operator_codes.push_back(std::move(c));
    return static_cast<std::uint32_t>(model_.operator_codes.size() - 1);
  }

 private:
  fbt::ModelT model_;
};

// Set derives the union's type tag from T, so T must be a generated option struct such as
// AddOptionsT.
template <typename T>
fbt::BuiltinOptionsUnion options(T value) {
  fbt::BuiltinOptionsUnion u;
  u.Set(std::move(value));
  return u;
}

}  // namespace tflite::testing
