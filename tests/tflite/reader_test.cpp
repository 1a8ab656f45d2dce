// Malformed, truncated and unsupported model files: a clear ModelError, never a crash.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "model_builder.h"
#include "sparse_builder.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

using fbt::BuiltinOperator;

// input [1,4,4,2] -> CONV_2D 3x3 (3 filters, bias) -> ADD constant [3] -> output [1,4,4,3]
ModelBuilder validModel() {
  // The bad-model table depends on the creation order here: tensors 0 to 5 are input, filter,
  // bias, conv, addend and output; buffers 1, 2 and 3 hold filter, bias and addend; operator 0 is
  // the convolution and 1 the addition. Reordering these lines changes the indices in the expected
  // messages.
  ModelBuilder b;
  const int in = b.tensor("input", {1, 4, 4, 2});
  // 3 * 3 * 3 * 2 = 54 floats, or 216 bytes, a size that the buffer length case quotes.
  const int filter = b.constant("filter", {3, 3, 3, 2}, randomFloats(54, 1));
  const int bias = b.constant("bias", {3}, {0.1f, 0.2f, 0.3f});
  const int mid = b.tensor("conv", {1, 4, 4, 3});
  const int addend = b.constant("addend", {3}, {1.f, 2.f, 3.f});
  const int out = b.tensor("output", {1, 4, 4, 3});
  fbt::Conv2DOptionsT conv;
  // SAME with stride 1 keeps the 4 by 4 size that the conv tensor declares.
  conv.padding = fbt::Padding::SAME;
  conv.stride_w = conv.stride_h = 1;
  b.op(BuiltinOperator::CONV_2D, {in, filter, bias}, {mid}, options(conv));
  b.op(BuiltinOperator::ADD, {mid, addend}, {out}, options(fbt::AddOptionsT{}));
  b.inputs({in});
  b.outputs({out});
  return b;
}

// Returns a reference into the graph, so edits land in the model before it is serialised. A
// misspelt name throws instead of leaving the model unspoiled.
fbt::TensorT& tensorNamed(ModelBuilder& b, const std::string& name) {
  for (auto& t : b.graph().tensors)
    if (t->name == name) return *t;
  throw std::logic_error("no tensor " + name);
}

// Runs the model as well as loading it, so an error raised by either step is seen. An empty string
// means that both succeeded. Only ModelError is caught; another exception type escapes and fails
// the test.
std::string loadError(const std::vector<std::uint8_t>& bytes) {
  try {
    auto interpreter = Interpreter::fromBuffer(bytes);
    interpreter->invoke();
  } catch (const ModelError& e) {
    return e.what();
  }
  return "";
}

TEST(Reader, ValidModelLoadsAndRuns) {
  auto interpreter = Interpreter::fromBuffer(validModel().bytes());
  ASSERT_EQ(interpreter->inputCount(), 1u);
  EXPECT_EQ(interpreter->inputInfo(0).shape, (std::vector<int>{1, 4, 4, 2}));
  EXPECT_EQ(interpreter->outputInfo(0).name, "output");
  // 1 * 4 * 4 * 2 = 32 input values; the output has 1 * 4 * 4 * 3 = 48.
  interpreter->setInput(std::vector<float>(32, 0.f));
  interpreter->invoke();
  // Zero input: every pixel is bias + addend.
  const auto out = interpreter->output(0);
  ASSERT_EQ(out.size(), 48u);
  // Index 0 is channel 0, 0.1 + 1; index 47 is channel 2 of the last pixel, 0.3 + 3.
  EXPECT_FLOAT_EQ(out[0], 1.1f);
  EXPECT_FLOAT_EQ(out[47], 3.3f);
}

// The spoil function changes the object form of validModel, and the test serialises it afterwards.
// The description also becomes the test name, so two cases must still differ once their
// punctuation is replaced.
struct BadModelCase {
  const char* what;
  std::function<void(ModelBuilder&)> spoil;
  const char* message;  // a part of the expected error text
};

class BadModel : public ::testing::TestWithParam<BadModelCase> {};

TEST_P(BadModel, GivesClearError) {
  ModelBuilder b = validModel();
  GetParam().spoil(b);
  const std::string error = loadError(b.bytes());
  // A model that loads and runs gives an empty error, in which the message cannot be found, so it
  // fails here as well.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "error was: '" << error << "'";
}

const BadModelCase kBadModels[] = {
    {"wrong buffer length", [](ModelBuilder& b) { b.model().buffers[1]->data.resize(50 * 4); },
     "holds 200 bytes, shape [3,3,3,2] of float32 needs 216"},
    {"operator input out of range", [](ModelBuilder& b) { b.graph().operators[0]->inputs[0] = 99; },
     "tensor index 99 out of range (6 tensors)"},
    {"negative operator output", [](ModelBuilder& b) { b.graph().operators[1]->outputs[0] = -3; },
     "tensor index -3 out of range"},
    {"subgraph output out of range", [](ModelBuilder& b) { b.graph().outputs = {6}; },
     "subgraph output: tensor index 6 out of range"},
    {"buffer index out of range", [](ModelBuilder& b) { tensorNamed(b, "bias").buffer = 40; },
     "buffer index 40 out of range"},
    // An index equal to the count is the first one out of range.
    {"buffer index equal to the count", [](ModelBuilder& b) { tensorNamed(b, "bias").buffer = 4; },
     "buffer index 4 out of range (4 buffers)"},
    {"tensor index equal to the count",
     [](ModelBuilder& b) { b.graph().operators[1]->inputs[1] = 6; },
     "tensor index 6 out of range (6 tensors)"},
    {"operator code index equal to the count",
     [](ModelBuilder& b) { b.graph().operators[0]->opcode_index = 2; },
     "operator code index 2 out of range (2 codes)"},
    {"operator code index out of range",
     [](ModelBuilder& b) { b.graph().operators[1]->opcode_index = 7; },
     "operator code index 7 out of range (2 codes)"},
    {"unsupported operator",
     [](ModelBuilder& b) {
       const int out = b.tensor("exp", {1, 4, 4, 3});
       b.op(BuiltinOperator::EXP, {5}, {out});
       b.outputs({out});
     },
     "operator EXP (code 47) at operator #2"},
    {"unsupported operator above code 127",
     [](ModelBuilder& b) {
       const int out = b.tensor("gelu", {1, 4, 4, 3});
       b.op(BuiltinOperator::GELU, {5}, {out});
     },
     "operator GELU (code 150) at operator #2"},
    {"custom operator",
     [](ModelBuilder& b) {
       b.graph().operators[1]->opcode_index = b.opcode(BuiltinOperator::CUSTOM);
       b.model().operator_codes.back()->custom_code = "Landmarks3D";
     },
     "custom operator 'Landmarks3D' at operator #1"},
    {"operators out of order",
     [](ModelBuilder& b) { std::swap(b.graph().operators[0], b.graph().operators[1]); },
     "input tensor 3 'conv' is not computed before it is used"},
    {"tensor written twice", [](ModelBuilder& b) { b.graph().operators[1]->outputs[0] = 3; },
     "output tensor 3 'conv' is constant, an input or written twice"},
    {"wrong file version", [](ModelBuilder& b) { b.model().version = 2; },
     "unsupported model file version 2"},
    {"declared shape disagrees",
     [](ModelBuilder& b) {
       tensorNamed(b, "conv").shape = {1, 4, 4, 5};
     },
     "declared [1,4,4,5] but computes to [1,4,4,3]"},
    {"bias of the wrong size",
     [](ModelBuilder& b) {
       tensorNamed(b, "bias").shape = {2};
       b.model().buffers[2]->data.resize(8);
     },
     "bias [2] does not match 3 output channels"},
    {"negative dimension",
     [](ModelBuilder& b) {
       tensorNamed(b, "input").shape = {1, -4, 4, 2};
     },
     "invalid dimension -4"},
    {"shape too large",
     [](ModelBuilder& b) {
       tensorNamed(b, "output").shape = {1 << 15, 1 << 15, 4, 3};
     },
     "is too large"},
    {"stride zero",
     [](ModelBuilder& b) {
       b.graph().operators[0]->builtin_options.AsConv2DOptions()->stride_w = 0;
     },
     "invalid stride 0"},
    {"missing filter", [](ModelBuilder& b) { b.graph().operators[0]->inputs[1] = -1; },
     "input 1 is missing"},
    {"computed filter",
     [](ModelBuilder& b) {
       const int second = b.tensor("input2", {3, 3, 3, 2});
       b.graph().operators[0]->inputs[1] = second;
       b.inputs({0, second});
     },
     "filter 'input2' must be a constant float32 tensor"},
    {"unsupported fused activation",
     [](ModelBuilder& b) {
       b.graph().operators[1]->builtin_options.AsAddOptions()->fused_activation_function =
           fbt::ActivationFunctionType::TANH;
     },
     "fused activation TANH at operator #1"},
    {"buffer sized for another element type",
     [](ModelBuilder& b) { tensorNamed(b, "addend").type = fbt::TensorType::UINT8; },
     "holds 12 bytes, shape [3] of uint8 needs 3"},
    {"uint8 tensor into a float kernel",
     [](ModelBuilder& b) {
       tensorNamed(b, "addend").type = fbt::TensorType::UINT8;
       b.model().buffers[tensorNamed(b, "addend").buffer]->data.resize(3);
     },
     "ADD: input 'addend' is uint8, expected float32"},
    {"no subgraph", [](ModelBuilder& b) { b.model().subgraphs.clear(); }, "model has no subgraph"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadModel, ::testing::ValuesIn(kBadModels), [](const auto& info) {
  // GoogleTest accepts only letters, digits and underscores here, so spaces and the like become
  // underscores.
  std::string name = info.param.what;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// Everything missing in one error, grouped, with operator indices (runs as ranges) and tensors.
TEST(Reader, OneErrorListsEverythingMissing) {
  ModelBuilder b = validModel();
  int t = 5;
  for (int i = 0; i < 3; ++i) {
    const int next = b.tensor("exp" + std::to_string(i), {1, 4, 4, 3});
    b.op(BuiltinOperator::EXP, {t}, {next});
    t = next;
  }
  const int custom = b.tensor("custom", {1, 4, 4, 3});
  b.op(BuiltinOperator::CUSTOM, {t}, {custom});
  b.model().operator_codes.back()->custom_code = "Landmarks3D";
  const int last = b.tensor("last", {1, 4, 4, 3});
  b.op(BuiltinOperator::EXP, {custom}, {last});
  b.graph().operators[1]->builtin_options.AsAddOptions()->fused_activation_function =
      fbt::ActivationFunctionType::TANH;
  tensorNamed(b, "input").type = fbt::TensorType::INT8;
  tensorNamed(b, "exp1").is_variable = true;
  b.outputs({last});
  EXPECT_EQ(loadError(b.bytes()),
            "tflite: the model needs what this runtime does not support: fused activation TANH "
            "at operator #1; operator EXP (code 47) at operators #2-#4, #6; custom operator "
            "'Landmarks3D' at operator #5; variable tensor at tensor 7; int8 graph input at "
            "tensor 0");
}

// input [4,8] + DENSIFY(a sparse [4,8] constant, rows dense, columns compressed).
ModelBuilder sparseModel() {
  ModelBuilder b;
  const int in = b.tensor("input", {4, 8});
  const int sparse = sparseConstant(b, "sparse", {4, 8}, sparseValues(32, 5), {-1, 1, 0b10});
  const int dense = b.tensor("dense", {4, 8});
  const int out = b.tensor("output", {4, 8});
  b.op(BuiltinOperator::DENSIFY, {sparse}, {dense});
  b.op(BuiltinOperator::ADD, {in, dense}, {out}, options(fbt::AddOptionsT{}));
  b.inputs({in});
  b.outputs({out});
  return b;
}

TEST(Reader, SparseConstantIsDensifiedAtLoad) {
  auto interpreter = Interpreter::fromBuffer(sparseModel().bytes());
  interpreter->setInput(std::vector<float>(32, 0.f));
  interpreter->invoke();
  EXPECT_EQ(interpreter->output(0), sparseValues(32, 5));
}

// Sparsity metadata is outside input too: each inconsistency is refused by name.
TEST(Reader, InconsistentSparsityIsRefused) {
  auto level = [](ModelBuilder& b, int l) -> fbt::DimensionMetadataT& {
    return *b.graph().tensors[1]->sparsity->dim_metadata[l];
  };
  const struct {
    const char* what;
    std::function<void(ModelBuilder&)> spoil;
    const char* message;
  } cases[] = {
      {"index out of range",
       [&](ModelBuilder& b) { level(b, 1).array_indices.AsInt32Vector()->values[0] = 9; },
       "index 9 out of range at level 1"},
      {"segment beyond the indices",
       [&](ModelBuilder& b) { level(b, 1).array_segments.AsInt32Vector()->values.back() += 5; },
       "bad segment"},
      {"segments missing",
       [&](ModelBuilder& b) { level(b, 1).array_segments.AsInt32Vector()->values.resize(2); },
       "level 1 has too few segments"},
      {"a value missing",
       [](ModelBuilder& b) { b.model().buffers[1]->data.resize(b.model().buffers[1]->data.size() - 4); },
       "the metadata places more values than are stored"},
      {"traversal order no permutation",
       [](ModelBuilder& b) { b.graph().tensors[1]->sparsity->traversal_order = {0, 0}; },
       "traversal order is not a permutation"},
      {"dense size off", [&](ModelBuilder& b) { level(b, 0).dense_size = 3; },
       "dense size 3 of dimension 0 should be 4"},
      {"metadata of fewer levels",
       [](ModelBuilder& b) { b.graph().tensors[1]->sparsity->dim_metadata.pop_back(); },
       "dimension metadata does not have 2 entries"},
  };
  for (const auto& c : cases) {
    ModelBuilder b = sparseModel();
    c.spoil(b);
    const std::string error = loadError(b.bytes());
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": '" << error << "'";
  }
}

TEST(Reader, RawBytesThatAreNoModel) {
  const std::vector<std::uint8_t> valid = validModel().bytes();
  std::vector<std::uint8_t> wrongId = valid;
  // Bytes 4 to 7 of a flatbuffer hold the file identifier, so this change alone spoils it and
  // leaves the rest intact.
  wrongId[4] = 'X';
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "empty or too short (0 bytes)"},
      {"four bytes", {1, 2, 3, 4}, "too short (4 bytes)"},
      {"text", std::vector<std::uint8_t>(100, 'a'), "identifier \"TFL3\" missing"},
      {"wrong identifier", wrongId, "identifier \"TFL3\" missing"},
  };
  for (const auto& c : cases)
    EXPECT_NE(loadError(c.bytes).find(c.message), std::string::npos) << c.what;
}

// Every prefix of a small model: the reader must refuse each one cleanly.
TEST(Reader, EveryTruncationOfSmallModelIsRefused) {
  const std::vector<std::uint8_t> valid = validModel().bytes();
  // Starts with the empty file and stops one byte short of the full one, which would load.
  for (std::size_t size = 0; size < valid.size(); ++size) {
    // A vector of exactly the cut size, so that the reader is told the shortened length.
    std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(loadError(cut).empty())
        << "prefix of " << size << " of " << valid.size() << " bytes loaded";
  }
}

TEST(Reader, TruncationsOfRealDetectorAreRefused) {
  const std::vector<std::uint8_t> valid = readBytes(shortRangeDetectorPath());
  for (std::size_t part = 0; part < 64; ++part) {
    // Part 0 is the empty file. The last size, 63/64 of the file plus 63, stays below the full
    // length for files over 4032 bytes.
    const std::size_t size = valid.size() * part / 64 + part;  // spread, and not on even boundaries
    std::vector<std::uint8_t> cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
    const std::string error = loadError(cut);
    EXPECT_FALSE(error.empty()) << size;
  }
}

// Large models keep their buffers after the flatbuffer; such a file runs like the inline one.
TEST(Reader, BuffersAfterTheFlatbufferLoad) {
  const std::vector<std::uint8_t> inlined = validModel().bytes();
  const std::vector<std::uint8_t> external = validModel().bytesWithExternalBuffers();
  // Makes sure that the two layouts really differ before their results are compared.
  ASSERT_GT(external.size(), inlined.size());
  const auto input = randomFloats(32, 9);
  std::vector<std::vector<float>> outputs;
  for (const auto* bytes : {&inlined, &external}) {
    auto interpreter = Interpreter::fromBuffer(*bytes);
    interpreter->setInput(input);
    interpreter->invoke();
    outputs.push_back(interpreter->output(0));
  }
  // Exact equality is right here: the weights, input and kernels are the same, and only the place
  // of the buffers differs.
  EXPECT_EQ(outputs[0], outputs[1]);
}

// Cuts inside the trailing buffers: the last buffer starts inside the file and ends past it
// (one byte short at the first cut), or starts at or past the end.
TEST(Reader, CutsThroughTrailingBuffersAreRefused) {
  const std::vector<std::uint8_t> inlined = validModel().bytes();
  const std::vector<std::uint8_t> external = validModel().bytesWithExternalBuffers();
  // The addend is the last constant created, and its 12 bytes are taken to end the file with
  // nothing after them.
  const std::size_t lastBuffer = external.size() - 3 * sizeof(float);  // the 3 addend floats
  // Cuts of 1 to 11 bytes leave the buffer starting inside the file; at 12 it starts exactly at
  // the end.
  for (std::size_t cut = 1; cut <= external.size() - lastBuffer; ++cut) {
    std::vector<std::uint8_t> bytes(external.begin(), external.end() - cut);
    EXPECT_NE(loadError(bytes).find("buffer 3 lies outside the file"), std::string::npos)
        << cut << " bytes cut";
  }
}

// Random byte changes, inline and external buffers: each file either loads, runs and gives
// every output its declared size, or is refused with a reader's error; no crash.
TEST(Reader, CorruptedBytesNeverCrash) {
  // The fixed seed repeats the same changes in each run, so a round number from a failure message
  // can be reproduced.
  std::mt19937 rng(7);
  for (const auto& valid : {validModel().bytes(), validModel().bytesWithExternalBuffers()}) {
    // Counted separately for each layout, so both must show more than 300 of each outcome in their
    // own 3000 rounds.
    int refused = 0, ran = 0;
    for (int round = 0; round < 3000; ++round) {
      std::vector<std::uint8_t> bytes = valid;
      // One to four writes per round; two may hit the same byte, and a write may repeat the old
      // value.
      const int changes = 1 + round % 4;
      for (int i = 0; i < changes; ++i)
        bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
      try {
        auto interpreter = Interpreter::fromBuffer(bytes);
        // A changed byte can alter the input shape, so the input is filled in place at whatever
        // size it has, not copied from a vector of fixed length.
        interpreter->allocate();
        std::fill(interpreter->inputBuffer().begin(), interpreter->inputBuffer().end(), 0.5f);
        interpreter->invoke();
        for (std::size_t o = 0; o < interpreter->outputCount(); ++o)
          ASSERT_EQ(interpreter->output(o).size(), interpreter->outputInfo(o).elementCount())
              << "round " << round << ", output " << o;
        ++ran;
      } catch (const ModelError& e) {
        // rfind with position 0 matches only at the start, so this demands the "tflite: " prefix.
        ASSERT_EQ(std::string(e.what()).rfind("tflite: ", 0), 0u) << e.what();
        ++refused;
      } catch (const std::invalid_argument& e) {
        // A corrupted graph may be left without inputs, and only that complaint is accepted as
        // invalid_argument. Other exception types are not caught and fail the test.
        ASSERT_NE(std::string(e.what()).find("no input"), std::string::npos) << e.what();
        ++refused;
      }
    }
    // Both outcomes occur: changes in the weights load and run, changes in the structure
    // are caught.
    EXPECT_GT(refused, 300);
    EXPECT_GT(ran, 300);
  }
}

TEST(Reader, MissingFileNamesThePath) {
  try {
    // If no error is thrown, the FAIL that follows ends the test; the message must repeat the path
    // as it was given.
    Interpreter::fromFile("/nonexistent/model.tflite");
    FAIL() << "no error";
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/model.tflite"), std::string::npos);
  }
}

}  // namespace
}  // namespace tflite::testing
