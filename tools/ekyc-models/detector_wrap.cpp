/*
 * Edits an existing detector model as an object tree instead of building a new one. The bytes are
 * verified, unpacked and checked for the expected shapes, then one operator is put in front of the
 * graph and one behind it, and the tree is packed again. The detector's own operators and tensors
 * keep their indices because new tensors, buffers and operator codes are appended only.
 */
#include "detector_wrap.h"

#include <string>

#include "graph_writer.h"

namespace ekyc::models {

std::vector<std::uint8_t> wrapFaceDetector(const std::vector<std::uint8_t>& original) {
  flatbuffers::Verifier verifier(original.data(), original.size());
  // Must come before unpacking, which follows the offsets in the bytes without checking them.
  if (!fb::VerifyModelBuffer(verifier)) throw WrapError("face detector: not a valid model file");
  std::unique_ptr<fb::ModelT> model = fb::UnPackModel(original.data());
  if (model->subgraphs.empty()) throw WrapError("face detector: no subgraph");
  fb::SubGraphT& g = *model->subgraphs[0];
  auto tensorShape = [&](int i) -> const std::vector<int>& {
    return g.tensors.at(std::size_t(i))->shape;
  };
  // The checked lookup in tensorShape runs first, so the plain index in the type test is in range.
  if (g.inputs.size() != 1 || tensorShape(g.inputs[0]) != std::vector<int>{1, 128, 128, 3} ||
      g.tensors[std::size_t(g.inputs[0])]->type != fb::TensorType::FLOAT32)
    throw WrapError("face detector: expected one float32 input [1,128,128,3]");
  int boxes = -1, scores = -1;
  // Outputs are matched by shape, so the source model may list them in either order.
  for (int o : g.outputs) {
    if (tensorShape(o) == std::vector<int>{1, 896, 16}) boxes = o;
    if (tensorShape(o) == std::vector<int>{1, 896, 1}) scores = o;
  }
  if (g.outputs.size() != 2 || boxes < 0 || scores < 0)
    throw WrapError("face detector: expected outputs [1,896,16] and [1,896,1]");

  auto addBuffer = [&](const void* data, std::size_t bytes) {
    auto b = std::make_unique<fb::BufferT>();
    const auto* p = static_cast<const std::uint8_t*>(data);
    b->data.assign(p, p + bytes);
    model->buffers.push_back(std::move(b));
    return std::uint32_t(model->buffers.size() - 1);
  };
  auto addTensor = [&](const std::string& name, std::vector<int> shape, std::uint32_t buffer) {
    auto t = std::make_unique<fb::TensorT>();
    t->name = name;
    t->shape = std::move(shape);
    t->type = fb::TensorType::FLOAT32;
    t->buffer = buffer;
    g.tensors.push_back(std::move(t));
    return int(g.tensors.size() - 1);
  };

  const int oldInput = g.inputs[0];
  // An empty buffer marks a tensor whose values are computed at run time.
  const int input = addTensor("input_256", {1, 256, 256, 3}, addBuffer(nullptr, 0));
  {
    auto op = std::make_unique<fb::OperatorT>();
    op->opcode_index = opcodeIndex(*model, fb::BuiltinOperator::AVERAGE_POOL_2D);
    op->inputs = {input};
    // Writing into the old input tensor leaves the detector's operators untouched, since they
    // still read the same index.
    op->outputs = {oldInput};
    fb::Pool2DOptionsT opt;
    opt.padding = fb::Padding::VALID;
    opt.filter_width = opt.filter_height = 2;
    opt.stride_w = opt.stride_h = 2;
    op->builtin_options.Set(std::move(opt));
    // Operators run in list order, so the pooling has to come first.
    g.operators.insert(g.operators.begin(), std::move(op));
  }
  const float two = 2.0f;
  // The one-element tensor is broadcast over all 896 x 16 values, so a 40 becomes 80.
  const int scale = addTensor("box_scale", {1}, addBuffer(&two, sizeof two));
  const int scaledBoxes = addTensor("boxes_256", {1, 896, 16}, addBuffer(nullptr, 0));
  {
    auto op = std::make_unique<fb::OperatorT>();
    op->opcode_index = opcodeIndex(*model, fb::BuiltinOperator::MUL);
    op->inputs = {boxes, scale};
    op->outputs = {scaledBoxes};
    op->builtin_options.Set(fb::MulOptionsT{});
    g.operators.push_back(std::move(op));
  }
  g.inputs = {input};
  g.outputs = {scaledBoxes, scores};
  model->description =
      "face detector, 256x256 input (2x2 average pooling into the 128x128 short-range detector, "
      "boxes in pixels of the 256x256 input)";
  return packModel(*model);
}

}  // namespace ekyc::models
