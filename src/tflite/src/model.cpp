// Reader of .tflite files. The flatbuffer verifier checks every offset and length of the file
// structure; the checks here cover what the structure cannot: indices between tables, buffer
// sizes against shapes, element types, and operator order.
#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "graph.h"
#include "kernels/kernel.h"
#include "sparse.h"
#include "unsupported.h"
#include "tflite/tflite_model_generated.h"

namespace tflite::detail {
namespace {

[[noreturn]] void fail(const std::string& message) { throw ModelError("tflite: " + message); }

// Indexes g.tensors directly, so the caller must have put the index through checkIndex first.
std::string tensorLabel(const Graph& g, int index) {
  return "tensor " + std::to_string(index) + " '" + g.tensors[index].name + "'";
}

// A type outside the list does not throw: `known` turns false and the type is Other, so the reader
// can note the tensor and go on to collect further unsupported features.
ElementType mapType(fb::TensorType t, bool& known) {
  known = true;
  switch (t) {
    case fb::TensorType::FLOAT32:
      return ElementType::Float32;
    case fb::TensorType::FLOAT16:
      return ElementType::Float16;
    case fb::TensorType::INT32:
      return ElementType::Int32;
    case fb::TensorType::UINT8:
      return ElementType::UInt8;
    case fb::TensorType::INT64:
      return ElementType::Int64;
    case fb::TensorType::INT8:
      return ElementType::Int8;
    case fb::TensorType::BOOL:
      return ElementType::Bool;
    case fb::TensorType::INT16:
      return ElementType::Int16;
    default:
      known = false;
      return ElementType::Other;
  }
}

// Other has size 0. readModel leaves a tensor of unknown type before it asks for a size, and
// densify refuses a size of 0, which it would otherwise divide by.
std::size_t elementSize(ElementType t) {
  switch (t) {
    case ElementType::Float32:
    case ElementType::Int32:
      return 4;
    case ElementType::Float16:
    case ElementType::Int16:
      return 2;
    case ElementType::Int64:
      return 8;
    case ElementType::UInt8:
    case ElementType::Int8:
    case ElementType::Bool:
      return 1;
    case ElementType::Other:
      return 0;
  }
  return 0;
}

// A fused activation we lack is noted (the operator still reads); one error lists them all.
Activation mapActivation(fb::ActivationFunctionType a, UnsupportedFeatures& unsupported, int op) {
  switch (a) {
    case fb::ActivationFunctionType::NONE:
      return Activation::None;
    case fb::ActivationFunctionType::RELU:
      return Activation::Relu;
    case fb::ActivationFunctionType::RELU_N1_TO_1:
      return Activation::ReluN1To1;
    case fb::ActivationFunctionType::RELU6:
      return Activation::Relu6;
    default: {
      // The name can be empty for a value the schema does not list, and then the message carries
      // the number instead.
      const char* name = fb::EnumNameActivationFunctionType(a);
      unsupported.atOperator(std::string("fused activation ") +
                                 (name && *name ? name : std::to_string(static_cast<int>(a))),
                             op);
      // None lets the operator's remaining options be read. It does not reach a caller as a real
      // choice, since raiseIfAny throws before the graph is returned.
      return Activation::None;
    }
  }
}

// Unlike an unknown activation, an unknown padding value stops the load at once; `where` names the
// operator in the message.
Padding mapPadding(fb::Padding p, const std::string& where) {
  switch (p) {
    case fb::Padding::SAME:
      return Padding::Same;
    case fb::Padding::VALID:
      return Padding::Valid;
  }
  fail(where + ": unknown padding " + std::to_string(static_cast<int>(p)));
}

// Copies the options an operator carries into the one flat OpParams. Fields that its options table
// does not have keep their defaults, so a kernel must read just those of its own operator. `k` is
// the operator's position, used to report features we lack.
OpParams readParams(const fb::Operator& op, const std::string& where,
                    UnsupportedFeatures& unsupported, int k) {
  OpParams p;
  auto activation = [&](fb::ActivationFunctionType a) { return mapActivation(a, unsupported, k); };
  // The verifier accepts a union type whose table is absent: treat it as default options.
  if (op.builtin_options() == nullptr) return p;
  // The switch follows the options type stored in the file, not the operator code. Each accessor
  // returns null when the stored type is a different one, so a case label and the accessor under
  // it must stay paired.
  switch (op.builtin_options_type()) {
    case fb::BuiltinOptions::Conv2DOptions: {
      auto* o = op.builtin_options_as_Conv2DOptions();
      p.padding = mapPadding(o->padding(), where);
      p.strideW = o->stride_w();
      p.strideH = o->stride_h();
      p.dilationW = o->dilation_w_factor();
      p.dilationH = o->dilation_h_factor();
      p.activation = activation(o->fused_activation_function());
      break;
    }
    case fb::BuiltinOptions::DepthwiseConv2DOptions: {
      auto* o = op.builtin_options_as_DepthwiseConv2DOptions();
      p.padding = mapPadding(o->padding(), where);
      p.strideW = o->stride_w();
      p.strideH = o->stride_h();
      p.dilationW = o->dilation_w_factor();
      p.dilationH = o->dilation_h_factor();
      p.depthMultiplier = o->depth_multiplier();
      p.activation = activation(o->fused_activation_function());
      break;
    }
    case fb::BuiltinOptions::Pool2DOptions: {
      auto* o = op.builtin_options_as_Pool2DOptions();
      p.padding = mapPadding(o->padding(), where);
      p.strideW = o->stride_w();
      p.strideH = o->stride_h();
      p.filterW = o->filter_width();
      p.filterH = o->filter_height();
      p.activation = activation(o->fused_activation_function());
      break;
    }
    case fb::BuiltinOptions::FullyConnectedOptions: {
      auto* o = op.builtin_options_as_FullyConnectedOptions();
      if (o->weights_format() != fb::FullyConnectedOptionsWeightsFormat::DEFAULT)
        unsupported.atOperator("shuffled FULLY_CONNECTED weights", k);
      p.activation = activation(o->fused_activation_function());
      p.keepNumDims = o->keep_num_dims();
      p.asymmetricInputs = o->asymmetric_quantize_inputs();
      break;
    }
    case fb::BuiltinOptions::SoftmaxOptions:
      p.beta = op.builtin_options_as_SoftmaxOptions()->beta();
      break;
    case fb::BuiltinOptions::ConcatenationOptions: {
      auto* o = op.builtin_options_as_ConcatenationOptions();
      p.axis = o->axis();
      p.activation = activation(o->fused_activation_function());
      break;
    }
    case fb::BuiltinOptions::AddOptions:
      p.activation =
          activation(op.builtin_options_as_AddOptions()->fused_activation_function());
      break;
    case fb::BuiltinOptions::SubOptions:
      p.activation =
          activation(op.builtin_options_as_SubOptions()->fused_activation_function());
      break;
    case fb::BuiltinOptions::MulOptions:
      p.activation =
          activation(op.builtin_options_as_MulOptions()->fused_activation_function());
      break;
    case fb::BuiltinOptions::ResizeBilinearOptions: {
      auto* o = op.builtin_options_as_ResizeBilinearOptions();
      p.alignCorners = o->align_corners();
      p.halfPixelCenters = o->half_pixel_centers();
      break;
    }
    case fb::BuiltinOptions::ResizeNearestNeighborOptions: {
      auto* o = op.builtin_options_as_ResizeNearestNeighborOptions();
      p.alignCorners = o->align_corners();
      p.halfPixelCenters = o->half_pixel_centers();
      break;
    }
    case fb::BuiltinOptions::ReshapeOptions: {
      auto* o = op.builtin_options_as_ReshapeOptions();
      // hasNewShape keeps an absent list apart from an empty one, since an empty list is itself a
      // shape: that of a scalar.
      if (o->new_shape()) {
        p.hasNewShape = true;
        p.newShape.assign(o->new_shape()->begin(), o->new_shape()->end());
      }
      break;
    }
    case fb::BuiltinOptions::ReducerOptions:
      p.keepDims = op.builtin_options_as_ReducerOptions()->keep_dims();
      break;
    case fb::BuiltinOptions::SpaceToDepthOptions:
      p.blockSize = op.builtin_options_as_SpaceToDepthOptions()->block_size();
      break;
    case fb::BuiltinOptions::DepthToSpaceOptions:
      p.blockSize = op.builtin_options_as_DepthToSpaceOptions()->block_size();
      break;
    case fb::BuiltinOptions::GatherOptions: {
      auto* o = op.builtin_options_as_GatherOptions();
      p.axis = o->axis();
      p.batchDims = o->batch_dims();
      break;
    }
    case fb::BuiltinOptions::SqueezeOptions: {
      auto* o = op.builtin_options_as_SqueezeOptions();
      if (o->squeeze_dims()) p.squeezeDims.assign(o->squeeze_dims()->begin(), o->squeeze_dims()->end());
      break;
    }
    case fb::BuiltinOptions::StridedSliceOptions: {
      auto* o = op.builtin_options_as_StridedSliceOptions();
      // The values are assigned by position, so their order here has to match the field order of
      // the slice struct.
      p.slice = {o->begin_mask(),    o->end_mask(),         o->ellipsis_mask(),
                 o->new_axis_mask(), o->shrink_axis_mask(), o->offset()};
      break;
    }
    case fb::BuiltinOptions::TransposeConvOptions: {
      auto* o = op.builtin_options_as_TransposeConvOptions();
      p.padding = mapPadding(o->padding(), where);
      p.strideW = o->stride_w();
      p.strideH = o->stride_h();
      p.activation = activation(o->fused_activation_function());
      break;
    }
    case fb::BuiltinOptions::LeakyReluOptions:
      p.alpha = op.builtin_options_as_LeakyReluOptions()->alpha();
      break;
    case fb::BuiltinOptions::BatchMatMulOptions: {
      auto* o = op.builtin_options_as_BatchMatMulOptions();
      p.adjX = o->adj_x();
      p.adjY = o->adj_y();
      break;
    }
    default:
      break;  // no options, or options of an operator we do not read
  }
  return p;
}

// `bytes` must be exactly count() times the element size: the typed vectors are sized by the
// count, but the copy runs over `bytes`. Both calls ensure it, one by comparing the lengths, the
// other by passing densify's output, which is sized from the same shape. Copying with memcpy also
// means `data` needs no alignment.
void readTensorData(Tensor& t, const std::uint8_t* data, std::size_t bytes) {
  std::size_t n = t.count();
  switch (t.type) {
    case ElementType::Float32:
      t.f32.resize(n);
      std::memcpy(t.f32.data(), data, bytes);
      break;
    case ElementType::Int32:
      t.i32.resize(n);
      std::memcpy(t.i32.data(), data, bytes);
      break;
    case ElementType::Int64: {
      // Shape-like parameters are sometimes int64; keep them as int32 where they fit.
      t.raw.assign(data, data + bytes);
      t.i32.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        std::int64_t v;
        std::memcpy(&v, data + i * 8, 8);
        // Clamping keeps the sign and the sense of "very large": 2^40 becomes 2147483647, where a
        // plain cast would give 0. The exact 64-bit values stay in raw.
        t.i32[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
      }
      break;
    }
    // The remaining types stay as file bytes in raw; the uint8 shift in readModel works on those
    // bytes.
    default:
      t.raw.assign(data, data + bytes);
      break;
  }
}

}  // namespace

// Works in passes: the file as a whole, then tensors, graph inputs and outputs, operator codes,
// and operators in file order. A malformed file throws at once through fail, while features we
// lack gather in `unsupported` and are thrown together after the operators. Names, shapes and data
// are copied into the graph, so `bytes` has to stay valid just for the call.
Graph readModel(const std::uint8_t* bytes, std::size_t size) {
  // The identifier sits in bytes 4 to 7, behind the root offset, so eight bytes must exist before
  // it is looked at.
  if (bytes == nullptr || size < 8)
    fail("model file is empty or too short (" + std::to_string(size) + " bytes)");
  if (size >= FLATBUFFERS_MAX_BUFFER_SIZE) fail("model file is too large");
  // Tested ahead of the verifier, so a file of another kind gets this message and not the one
  // about bad offsets.
  if (!fb::ModelBufferHasIdentifier(bytes))
    fail("not a TensorFlow Lite model file (identifier \"TFL3\" missing)");
  flatbuffers::Verifier::Options vopts;
  // These limits bound the verifier's work on deeply nested or huge files. A file beyond them
  // fails verification and is reported as malformed.
  vopts.max_depth = 64;
  vopts.max_tables = 10'000'000;
  flatbuffers::Verifier verifier(bytes, size, vopts);
  if (!fb::VerifyModelBuffer(verifier))
    fail(
        "malformed model file: an offset or length points outside the file (truncated or "
        "corrupt, " +
        std::to_string(size) + " bytes)");

  const fb::Model* model = fb::GetModel(bytes);
  if (model->version() != 3)
    fail("unsupported model file version " + std::to_string(model->version()) + " (expected 3)");
  // Just the first subgraph is read; further ones are ignored without an error.
  if (!model->subgraphs() || model->subgraphs()->size() == 0) fail("model has no subgraph");
  const fb::SubGraph* sg = model->subgraphs()->Get(0);
  const auto* buffers = model->buffers();
  const std::size_t bufferCount = buffers ? buffers->size() : 0;

  Graph g;
  UnsupportedFeatures unsupported;
  const auto* tensors = sg->tensors();
  const std::size_t tensorCount = tensors ? tensors->size() : 0;
  // Graph indices are ints, so the count must fit in one; the casts of `i` to int further down
  // rely on this.
  if (tensorCount > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    fail("too many tensors");
  g.tensors.resize(tensorCount);
  for (std::size_t i = 0; i < tensorCount; ++i) {
    const fb::Tensor* ft = tensors->Get(static_cast<flatbuffers::uoffset_t>(i));
    Tensor& t = g.tensors[i];
    t.name = ft->name() ? ft->name()->str() : std::string();
    const std::string label = "tensor " + std::to_string(i) + " '" + t.name + "'";
    if (ft->shape()) {
      if (ft->shape()->size() > 8)
        fail(label + ": rank " + std::to_string(ft->shape()->size()) + " is above 8");
      for (int d : *ft->shape()) {
        // Zero is refused along with negative values, so the dimensions that later sizes are
        // multiplied from are at least 1. A tensor without a shape keeps an empty one, like a
        // scalar.
        if (d <= 0) fail(label + ": invalid dimension " + std::to_string(d) + " in shape");
        t.shape.push_back(d);
      }
    }
    // Called for its check alone, as the result is dropped. It has to come before the first use of
    // t.count(), which sizes buffers.
    checkedCount(t.shape, label);
    bool known = false;
    t.type = mapType(ft->type(), known);
    const int at = static_cast<int>(i);
    if (!known) {
      const char* name = fb::EnumNameTensorType(ft->type());
      unsupported.atTensor(std::string("element type ") +
                               (name && *name ? name : std::to_string(static_cast<int>(ft->type()))),
                           at);
    }
    if (ft->is_variable()) unsupported.atTensor("variable tensor", at);
    // Scales and zero points are separate optional lists and may differ in length, which is why
    // later code compares their sizes before it treats a tensor as quantised.
    if (const auto* q = ft->quantization()) {
      if (q->scale()) t.scale.assign(q->scale()->begin(), q->scale()->end());
      if (q->zero_point()) t.zeroPoint.assign(q->zero_point()->begin(), q->zero_point()->end());
      t.quantizedDimension = q->quantized_dimension();
    }
    const std::uint32_t bufferIndex = ft->buffer();
    // The exception admits a file with no buffer list at all, where index 0 is merely the field's
    // default. Its tensors then hold no constant data, and the loop moves on below.
    if (bufferIndex >= bufferCount && !(bufferIndex == 0 && bufferCount == 0))
      fail(label + ": buffer index " + std::to_string(bufferIndex) + " out of range (" +
           std::to_string(bufferCount) + " buffers)");
    if (bufferCount == 0) continue;
    const fb::Buffer* buffer = buffers->Get(bufferIndex);
    const std::uint8_t* data = nullptr;
    std::uint64_t length = 0;
    if (buffer->data() && buffer->data()->size() > 0) {
      data = buffer->data()->data();
      length = buffer->data()->size();
    } else if (buffer->offset() > 1) {
      // Bytes kept after the flatbuffer, addressed from the start of the file.
      if (buffer->offset() > size || buffer->size() > size - buffer->offset())
        fail(label + ": buffer " + std::to_string(bufferIndex) + " lies outside the file");
      // The verifier cannot vouch for this offset, as it is a plain number to it. Subtracting it
      // from the file size, once it is known not to exceed that size, avoids the overflow a sum
      // could have: in a file of 100 bytes, offset 90 with 20 bytes fails because 20 is above 10.
      data = bytes + buffer->offset();
      length = buffer->size();
    }
    // No bytes means the value has to come from the caller or from an operator, so the tensor is
    // not marked constant.
    if (data == nullptr) continue;
    if (!known) {
      t.constant = true;  // not read; the load fails with the list of what is missing
      continue;
    }
    // Sparse data is usually shorter than the shape asks for, so it branches off before the length
    // comparison below; densify makes its own checks and returns the full size.
    if (ft->sparsity()) {
      const std::vector<std::uint8_t> dense = densify(*ft->sparsity(), t.shape, elementSize(t.type),
                                                      data, static_cast<std::size_t>(length), label);
      t.constant = true;
      readTensorData(t, dense.data(), dense.size());
      continue;
    }
    // An exact match is required, not just enough bytes: shape [2, 3] of Float32 needs 24, and
    // both 20 and 28 are refused.
    const std::uint64_t expected = static_cast<std::uint64_t>(t.count()) * elementSize(t.type);
    if (length != expected)
      fail(label + ": buffer " + std::to_string(bufferIndex) + " holds " + std::to_string(length) +
           " bytes, shape " + shapeString(t.shape) + " of " + elementTypeName(t.type) + " needs " +
           std::to_string(expected));
    t.constant = true;
    readTensorData(t, data, static_cast<std::size_t>(length));
  }
  // Quantised uint8 tensors are int8 ones 128 lower, values and zero points alike: one set of
  // int8 kernels runs both.
  for (Tensor& t : g.tensors)
    if (t.type == ElementType::UInt8 && !t.scale.empty() && t.zeroPoint.size() == t.scale.size()) {
      // Flipping the top bit of a byte subtracts 128 in int8 terms: 200 (0xC8) becomes 0x48, which
      // is 72. With a zero point of 128 moved to 0, the difference stays 72, so the real value is
      // unchanged. This must run before the input checks and the kernel choice below, since both
      // look for Int8.
      t.type = ElementType::Int8;
      for (std::int64_t& z : t.zeroPoint) z -= 128;
      for (std::uint8_t& v : t.raw) v ^= 0x80;
    }

  // The verifier sees indices as plain numbers, so each must pass here before it is used on
  // g.tensors or `available`.
  auto checkIndex = [&](int index, const std::string& where) {
    if (index < 0 || static_cast<std::size_t>(index) >= tensorCount)
      fail(where + ": tensor index " + std::to_string(index) + " out of range (" +
           std::to_string(tensorCount) + " tensors)");
  };
  if (sg->inputs())
    for (int index : *sg->inputs()) {
      checkIndex(index, "subgraph input");
      if (g.tensors[index].constant)
        fail("subgraph input " + tensorLabel(g, index) + " has constant data");
      // int8 inputs with their quantisation take real values (see the interpreter).
      const Tensor& t = g.tensors[index];
      // A uint8 input with full quantisation has become Int8 by now and passes as well. The scale
      // must be positive, which also turns away zero and NaN.
      const bool quantizedInput = t.type == ElementType::Int8 && !t.scale.empty() &&
                                  t.scale[0] > 0.f && t.zeroPoint.size() == t.scale.size();
      if (t.type != ElementType::Float32 && !quantizedInput)
        unsupported.atTensor(std::string(elementTypeName(t.type)) + " graph input", index);
      g.inputs.push_back(index);
    }
  if (sg->outputs())
    for (int index : *sg->outputs()) {
      checkIndex(index, "subgraph output");
      g.outputs.push_back(index);
    }

  // Operator codes: files older than code 127 keep the code only in the deprecated byte.
  std::vector<int> codes;
  // Runs parallel to `codes`, with an empty string for an entry without a name, so one opcode
  // index serves both.
  std::vector<std::string> customNames;
  if (const auto* ocs = model->operator_codes()) {
    for (const fb::OperatorCode* oc : *ocs) {
      // The larger field is the right one for both generations of files. An old file has, say, 9
      // in the byte and 0 in the newer field, giving 9; a newer one has 127 in the byte and 150 in
      // the field, giving 150.
      int code = std::max<int>(static_cast<int>(oc->deprecated_builtin_code()),
                               static_cast<int>(oc->builtin_code()));
      codes.push_back(code);
      customNames.push_back(oc->custom_code() ? oc->custom_code()->str() : std::string());
    }
  }

  // Marks the tensors that hold a value at the current point of the operator list: constants and
  // graph inputs to begin with, then the outputs of each operator read. This is what enforces that
  // operators come in a runnable order and that a tensor is written once.
  std::vector<char> available(tensorCount, 0);
  for (std::size_t i = 0; i < tensorCount; ++i) available[i] = g.tensors[i].constant;
  for (int index : g.inputs) available[index] = 1;

  const auto* ops = sg->operators();
  const std::size_t opCount = ops ? ops->size() : 0;
  for (std::size_t k = 0; k < opCount; ++k) {
    const fb::Operator* op = ops->Get(static_cast<flatbuffers::uoffset_t>(k));
    // Starts with the position alone, because the operator's name is known only after its code
    // index has been checked.
    std::string where = "operator #" + std::to_string(k);
    if (op->opcode_index() >= codes.size())
      fail(where + ": operator code index " + std::to_string(op->opcode_index()) +
           " out of range (" + std::to_string(codes.size()) + " codes)");
    Node node;
    node.code = codes[op->opcode_index()];
    const int at = static_cast<int>(k);
    where += " (" + std::string(operatorName(node.code)) + ")";
    if (op->inputs())
      for (int index : *op->inputs()) {
        // An index of -1 is an optional input left out. It is still stored, so the inputs after it
        // keep their positions, and later code must test for it before indexing.
        if (index != -1) {
          checkIndex(index, where + " input");
          if (!available[index])
            fail(where + ": input " + tensorLabel(g, index) + " is not computed before it is used");
        }
        node.inputs.push_back(index);
      }
    if (!op->outputs() || op->outputs()->size() == 0) fail(where + ": no outputs");
    for (int index : *op->outputs()) {
      checkIndex(index, where + " output");
      if (available[index])
        fail(where + ": output " + tensorLabel(g, index) +
             " is constant, an input or written twice");
      // Set after the inputs were checked, so an operator cannot read its own result; an output
      // listed twice in one operator fails on its second turn.
      available[index] = 1;
      node.outputs.push_back(index);
    }
    // An int8 result, or an int8 input computed at run time: the operator's int8 kernel.
    bool quantized = false;
    // A constant int8 input does not count by itself: an operator that turns int8 constants into
    // floats, as DEQUANTIZE does, keeps the plain registration.
    for (int index : node.outputs) quantized |= g.tensors[index].type == ElementType::Int8;
    for (int index : node.inputs)
      quantized |= index >= 0 && !g.tensors[index].constant &&
                   g.tensors[index].type == ElementType::Int8;
    // int8 weights on a float input (dynamic-range models): the int8 kernel, hybrid.
    const bool takesWeights = node.code == static_cast<int>(fb::BuiltinOperator::FULLY_CONNECTED) ||
                              node.code == static_cast<int>(fb::BuiltinOperator::CONV_2D);
    // Input 1 holds the weights of both operators. The tests run from left to right, so a missing
    // or omitted input is ruled out before it is used as an index.
    if (takesWeights && node.inputs.size() > 1 && node.inputs[1] >= 0 &&
        g.tensors[node.inputs[1]].constant && g.tensors[node.inputs[1]].type == ElementType::Int8)
      quantized = true;
    node.reg = findRegistration(node.code, quantized);
    // Custom operators share one code, so they are reported by their own name, ahead of the
    // general message.
    if (node.code == static_cast<int>(fb::BuiltinOperator::CUSTOM)) {
      unsupported.atOperator("custom operator '" + customNames[op->opcode_index()] + "'", at);
    } else if (node.reg == nullptr) {
      unsupported.atOperator(std::string(quantized ? "int8 operator " : "operator ") +
                                 operatorName(node.code) + " (code " + std::to_string(node.code) +
                                 ")",
                             at);
    } else {
      // DENSIFY keeps the type of its constant (folded at load, like DEQUANTIZE after it).
      for (int index : node.outputs) {
        // Result types are looked at only when a kernel was found, so an operator we lack is not
        // reported a second time for its results.
        const ElementType type = g.tensors[index].type;
        if (type != ElementType::Float32 && type != ElementType::Int8 &&
            node.code != static_cast<int>(fb::BuiltinOperator::DENSIFY))
          unsupported.atOperator(std::string(elementTypeName(type)) + " results", at);
      }
    }
    // Read even for an operator already noted as unsupported, so that its activation or weight
    // format joins the same list.
    node.params = readParams(*op, where, unsupported, at);
    g.nodes.push_back(std::move(node));
  }
  // Has to precede the return: up to here a node may have a null registration or a replaced
  // activation, and a tensor may have data that was not read.
  unsupported.raiseIfAny();
  // Possible only now that the last operator has marked its outputs. A graph output that is itself
  // a constant or a graph input passes too.
  for (int index : g.outputs)
    if (!available[index]) fail("subgraph output " + tensorLabel(g, index) + " is never computed");
  return g;
}

}  // namespace tflite::detail
