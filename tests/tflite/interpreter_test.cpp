// The interpreter API as the vision layer uses it: shapes, input checks, repeated runs and a
// hand-over to a worker thread by native address.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "model_builder.h"
#include "test_util.h"
#include "tflite/interpreter.h"

namespace tflite::testing {
namespace {

// Output order matters as much as the shapes: index 0 holds 16 values for each of 896 rows and
// index 1 holds one, and other tests here pick outputs by these indexes.
TEST(Interpreter, DescribesTheDetectorTensors) {
  auto interpreter = Interpreter::fromFile(shortRangeDetectorPath());
  // The counts are asserted, so a wrong count ends the test before the indexed lookups below.
  ASSERT_EQ(interpreter->inputCount(), 1u);
  ASSERT_EQ(interpreter->outputCount(), 2u);
  EXPECT_EQ(interpreter->inputInfo(0).shape, (std::vector<int>{1, 128, 128, 3}));
  EXPECT_EQ(interpreter->inputInfo(0).type, ElementType::Float32);
  EXPECT_EQ(interpreter->outputInfo(0).name, "regressors");
  EXPECT_EQ(interpreter->outputInfo(0).shape, (std::vector<int>{1, 896, 16}));
  EXPECT_EQ(interpreter->outputInfo(1).name, "classificators");
  EXPECT_EQ(interpreter->outputInfo(1).shape, (std::vector<int>{1, 896, 1}));
  EXPECT_EQ(interpreter->outputInfo(1).elementCount(), 896u);
}

TEST(Interpreter, RejectsInputOfWrongSize) {
  auto interpreter = Interpreter::fromFile(shortRangeDetectorPath());
  // The model takes 128 * 128 * 3 = 49152 floats; this vector holds 49151, so even one missing
  // value must be refused.
  EXPECT_THROW(interpreter->setInput(std::vector<float>(128 * 128 * 3 - 1)), std::invalid_argument);
  EXPECT_THROW(interpreter->setInput(std::vector<float>{}), std::invalid_argument);
  EXPECT_NO_THROW(interpreter->setInput(std::vector<float>(128 * 128 * 3)));
}

// The arena reuses memory between tensors; a later run must not see an earlier one.
TEST(Interpreter, RepeatedRunsDependOnlyOnTheInput) {
  auto interpreter = Interpreter::fromFile(shortRangeDetectorPath());
  const auto a = randomFloats(128 * 128 * 3, 1);
  const auto b = randomFloats(128 * 128 * 3, 2);
  interpreter->setInput(a);
  interpreter->invoke();
  const auto first = interpreter->output(1);
  interpreter->setInput(b);
  interpreter->invoke();
  const auto other = interpreter->output(1);
  // The order a, b, a is the point: anything b's run left behind that leaked into the third run
  // would make it differ from the first.
  interpreter->setInput(a);
  interpreter->invoke();
  EXPECT_EQ(interpreter->output(1), first);
  // Without this, a model that gave the same output for every input would pass the check above.
  EXPECT_NE(other, first);
}

// Two threads choose per operator over their first invokes whether to split; every invoke,
// in that trial and after it, gives the one-thread bits.
TEST(Interpreter, ThreadChoiceKeepsTheOneThreadBits) {
  InterpreterOptions two;
  two.threads = 2;
  auto single = Interpreter::fromFile(shortRangeDetectorPath());
  auto pair = Interpreter::fromFile(shortRangeDetectorPath(), two);
  const auto input = randomFloats(128 * 128 * 3, 3);
  // One run of the single-thread interpreter is the baseline for all 30 runs of the other.
  single->setInput(input);
  single->invoke();
  pair->setInput(input);
  // The input is set once, before the loop, so each run also relies on the previous one leaving it
  // intact. The loop has to outlast the trial, or the settled choice would go unchecked.
  for (int run = 0; run < 30; ++run) {
    pair->invoke();
    for (std::size_t o = 0; o < single->outputCount(); ++o)
      ASSERT_EQ(pair->output(o), single->output(o)) << "invoke " << run << ", output " << o;
  }
}

// in -> ADD 1 -> ADD 1 -> out: the last tensor fits where the input lay once the input is
// read, so an arena that frees the input hands its bytes to the output.
std::vector<std::uint8_t> addChain() {
  ModelBuilder b;
  const int in = b.tensor("in", {1, 8, 8, 4});
  // The four ones broadcast along the last axis, so each ADD raises all 8 * 8 * 4 = 256 elements
  // by 1 and the output is the input plus 2.
  const int one = b.constant("one", {4}, {1.f, 1.f, 1.f, 1.f});
  const int mid = b.tensor("mid", {1, 8, 8, 4});
  const int out = b.tensor("out", {1, 8, 8, 4});
  b.op(fbt::BuiltinOperator::ADD, {in, one}, {mid}, options(fbt::AddOptionsT{}));
  b.op(fbt::BuiltinOperator::ADD, {mid, one}, {out}, options(fbt::AddOptionsT{}));
  b.inputs({in});
  b.outputs({out});
  return b.bytes();
}

// A caller may run again without refilling: the input is left as it was set and the outputs
// repeat exactly.
TEST(Interpreter, InputStaysIntactAcrossInvoke) {
  const std::string back = std::string(EKYC_TEST_DATA_DIR) + "/models/face_detection_back.tflite";
  using Load = std::function<std::unique_ptr<Interpreter>(const InterpreterOptions&)>;
  // Each case is a loader rather than a ready interpreter, because the loop below needs a fresh
  // one for each kernel setting.
  const struct {
    const char* what;
    Load load;
  } cases[] = {
      {"add chain", [](const auto& o) { return Interpreter::fromBuffer(addChain(), o); }},
      {"short-range detector",
       [](const auto& o) { return Interpreter::fromFile(shortRangeDetectorPath(), o); }},
      {"256 detector", [&](const auto& o) { return Interpreter::fromFile(back, o); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only this model may be absent. The std::string makes the comparison look at the text, not at
    // the pointers.
    if (c.what == std::string("256 detector") && !std::filesystem::exists(back)) continue;
    for (bool reference : {false, true}) {
      SCOPED_TRACE(reference ? "reference kernels" : "fast kernels");
      InterpreterOptions options;
      options.referenceKernels = reference;
      auto interpreter = c.load(options);
      const auto input = randomFloats(interpreter->inputInfo(0).elementCount(), 5);
      interpreter->setInput(input);
      interpreter->invoke();
      std::vector<std::vector<float>> first;
      for (std::size_t o = 0; o < interpreter->outputCount(); ++o)
        first.push_back(interpreter->output(o));
      // No setInput between these runs. If the add chain's output overwrote its input, an element
      // of 0.5 would give 2.5 on the first run and 4.5 on the next.
      for (int run = 0; run < 3; ++run) interpreter->invoke();
      const auto buffer = interpreter->inputBuffer();
      // The form of std::equal with both ends also fails when the lengths differ.
      EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), input.begin(), input.end()));
      for (std::size_t o = 0; o < interpreter->outputCount(); ++o)
        EXPECT_EQ(interpreter->output(o), first[o]) << "output " << o;
    }
  }
}

TEST(Interpreter, InputBufferWritesGoToTheModel) {
  auto viaSpan = Interpreter::fromFile(shortRangeDetectorPath());
  auto viaCopy = Interpreter::fromFile(shortRangeDetectorPath());
  const auto input = randomFloats(128 * 128 * 3, 3);
  // std::copy does not check the destination, so the buffer must hold at least the 49152 floats of
  // input.
  std::copy(input.begin(), input.end(), viaSpan->inputBuffer().begin());
  viaCopy->setInput(input);
  viaSpan->invoke();
  viaCopy->invoke();
  EXPECT_EQ(viaSpan->output(0), viaCopy->output(0));
}

// A worker thread runs the interpreter that the creating thread loaded.
TEST(Interpreter, WorkerThreadRunsInterpreterLoadedElsewhere) {
  auto interpreter = Interpreter::fromFile(shortRangeDetectorPath());
  const auto input = randomFloats(128 * 128 * 3, 4);
  interpreter->setInput(input);
  interpreter->invoke();
  const auto onMain = interpreter->output(0);
  // A run on zeros replaces the main thread's result, so stale output cannot pass for the
  // worker's.
  interpreter->setInput(std::vector<float>(input.size(), 0.f));
  interpreter->invoke();

  std::vector<float> onWorker;
  // The lambda holds references to locals, so the interpreter, input and onWorker must outlive the
  // thread.
  std::thread worker([&shared = *interpreter, &input, &onWorker] {
    shared.setInput(input);
    shared.invoke();
    onWorker = shared.output(0);
  });
  // Joining comes before onWorker is read: it makes the worker's write visible here, and
  // destroying a thread that is still joinable would terminate the program.
  worker.join();
  EXPECT_EQ(onWorker, onMain);
}

TEST(Interpreter, IntegerOutputsReadAsTheirValues) {
  ModelBuilder b;
  const int in = b.tensor("in", {2});
  const int out = b.tensor("out", {2});
  b.op(fbt::BuiltinOperator::RELU, {in}, {out});
  // 255 tells unsigned from signed reading: as a signed byte it would come out as -1.
  const std::uint8_t bytes[] = {0, 7, 255};
  const int u8 = b.withData("u8", {3}, fbt::TensorType::UINT8, bytes, sizeof bytes);
  // -5 needs the sign and 40000 does not fit in 16 bits, so a narrower or unsigned read would
  // show.
  const int i32 = b.constantInt("i32", {2}, {-5, 40000});
  b.inputs({in});
  // No operator writes u8 or i32; they are constants listed directly as outputs, next to the RELU
  // result.
  b.outputs({out, u8, i32});
  auto interpreter = Interpreter::fromBuffer(b.bytes());
  interpreter->setInput(std::vector<float>{-1.f, 2.f});
  interpreter->invoke();
  EXPECT_EQ(interpreter->output(0), (std::vector<float>{0.f, 2.f}));
  EXPECT_EQ(interpreter->outputInfo(1).type, ElementType::UInt8);
  EXPECT_EQ(interpreter->output(1), (std::vector<float>{0.f, 7.f, 255.f}));
  EXPECT_EQ(interpreter->output(2), (std::vector<float>{-5.f, 40000.f}));
  // Three outputs make 0 to 2 the valid indexes, so 3 is the first one past the end.
  EXPECT_THROW(interpreter->output(3), std::out_of_range);
}

}  // namespace
}  // namespace tflite::testing
