// ekyc-tflite-run as a user calls it: a model file, an input file or a fill value, JSON out.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model_builder.h"
#include "test_util.h"

namespace tflite::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
};

// The arguments go into a shell command as they are, so a path has to come in quotes, as path()
// gives it. 2>&1 puts the tool's errors into the same text as its JSON. The environment variable,
// when set, wins over the directory compiled in.
Result runTool(const std::string& args) {
  std::string bin = envDir("EKYC_BIN_DIR");
  if (bin.empty()) bin = EKYC_TEST_BIN_DIR;
  const std::string command = bin + "/ekyc-tflite-run " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 4096> buf;
  // fread gives 0 at the end of the output, which ends the loop. Reading to the end before pclose
  // keeps the tool from blocking on a full pipe while the test waits for it.
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get()))
    out.append(buf.data(), n);
  // release() takes the pipe from the unique_ptr first, otherwise its deleter would close it a
  // second time. The deleter serves the case where append throws.
  const int status = pclose(pipe.release());
  return {WEXITSTATUS(status), out};
}

class RunTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("ekyc-tflite-run-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // in [1,3] -> MUL by [2,-1,0.5] -> "scaled"; and a second output RELU of it.
    ModelBuilder b;
    const int in = b.tensor("in", {1, 3});
    // The quotes in the name make the tool escape it, so the expected JSON has \"x\".
    const int scaled = b.tensor("scaled \"x\"", {1, 3});
    const int relu = b.tensor("relu", {1, 3});
    // The constant of shape [3] is broadcast over [1,3]: 1.5*2, 2*-1 and -4*0.5 give 3, -2, -2,
    // and RELU then gives 3, 0, 0.
    b.op(fbt::BuiltinOperator::MUL, {in, b.constant("k", {3}, {2, -1, 0.5f})}, {scaled},
         options(fbt::MulOptionsT{}));
    b.op(fbt::BuiltinOperator::RELU, {scaled}, {relu});
    b.inputs({in});
    b.outputs({scaled, relu});
    const std::vector<std::uint8_t> model = b.bytes();
    write("model.tflite", model);
    const float input[] = {1.5f, 2.f, -4.f};
    write("input.f32",
          std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(input),
                                    reinterpret_cast<const std::uint8_t*>(input) + sizeof input));
    write("short.f32", {0, 0, 0, 0});
    write("broken.tflite", std::vector<std::uint8_t>(model.begin(), model.begin() + 40));
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // tool finds a complete file.
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string path(const std::string& name) const { return "'" + (dir_ / name).string() + "'"; }
  fs::path dir_;
};

TEST_F(RunTool, PrintsEveryOutputAsJson) {
  const struct {
    const char* args;
    const char* expected;
  } cases[] = {
      {" --input input.f32",
       "{\"outputs\":[{\"name\":\"scaled "
       "\\\"x\\\"\",\"shape\":[1,3],\"type\":\"float32\",\"values\":[3,-2,-2]},"
       "{\"name\":\"relu\",\"shape\":[1,3],\"type\":\"float32\",\"values\":[3,0,0]}]}\n"},
      {" --fill 2",
       "{\"outputs\":[{\"name\":\"scaled "
       "\\\"x\\\"\",\"shape\":[1,3],\"type\":\"float32\",\"values\":[4,-2,1]},"
       "{\"name\":\"relu\",\"shape\":[1,3],\"type\":\"float32\",\"values\":[4,0,1]}]}\n"},
  };
  for (const auto& c : cases) {
    std::string args = c.args;
    // The table holds plain literals, while the directory is known only at run time, so the real
    // quoted path is put in here.
    if (args.find("input.f32") != std::string::npos) args = " --input " + path("input.f32");
    const Result r = runTool(path("model.tflite") + args);
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole text is compared, so a stray warning on the error stream fails the test too.
    EXPECT_EQ(r.out, c.expected) << c.args;
  }
}

TEST_F(RunTool, FailsWithAMessage) {
  // Status 2 stands for a wrong command line, status 1 for a file that cannot be used. The short
  // file holds one float, 4 bytes, where the shape [1,3] needs 12.
  const struct {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"", 2, "no model given"},
      {path("model.tflite") + " --fill x", 2, "--fill needs a number"},
      {path("model.tflite") + " --fill 1 --input " + path("input.f32"), 2, "exclude each other"},
      {path("model.tflite") + " --input " + path("short.f32"), 1,
       "input file has 4 bytes, input 0 needs 12"},
      {path("missing.tflite"), 1, "cannot open model file"},
      {path("broken.tflite"), 1, "malformed model file"},
  };
  for (const auto& c : cases) {
    const Result r = runTool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
  }
}

}  // namespace
}  // namespace tflite::testing
