// ekyc-vision as a user runs it: JSON on stdout for each command, errors as exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "vision/io/image_file.h"
#include "vision_test_support.h"

namespace {

// status is the exit code, or -1 when the command could not be started or did not exit normally,
// for example when a signal ended it.
struct Result {
  int status;
  std::string out;
};

// Goes through the shell, which splits args into words. Error text is thrown away so that out
// holds just standard output and can be parsed as JSON. EKYC_BIN_DIR has to be set.
Result run(const std::string& args) {
  const std::string cmd =
      std::string(std::getenv("EKYC_BIN_DIR")) + "/ekyc-vision " + args + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  Result r{-1, {}};
  if (!p) return r;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // pclose waits for the command and returns a wait status, not the exit code, so it is unpacked
  // on the next line.
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string photo() { return std::string(std::getenv("EKYC_SOURCE_DIR")) + "/data/astronaut.png"; }
// Starts with a space so that it can be appended straight to a command.
std::string models() { return " --models " + vision::testing::dataDir(); }

}  // namespace

TEST(VisionTool, CommandsPrintJson) {
  if (!vision::testing::requireFile(photo())) return;
  const Result detect = run("detect " + photo() + models());
  ASSERT_EQ(detect.status, 0) << detect.out;
  const auto d = nlohmann::json::parse(detect.out);
  EXPECT_EQ(d["image"]["width"], 512);
  ASSERT_EQ(d["detections"].size(), 1u);
  const auto& face = d["detections"][0];
  EXPECT_GE(face["score"].get<double>(), 0.8);
  EXPECT_EQ(face["landmarks"].size(), 6u);
  const double x = face["box"]["xMin"], w = face["box"]["width"];
  EXPECT_GT(x, 0.2);
  EXPECT_LT(x + w, 0.7);

  const Result card = run("card " + photo() + " --side back" + models());
  ASSERT_EQ(card.status, 0) << card.out;
  const auto c = nlohmann::json::parse(card.out);
  // A portrait is no card: the card check refuses it with one of its faults (which fault the
  // development model sees in a photo of a person does not matter here).
  EXPECT_EQ(c["class"].get<std::string>().rfind("invalid_", 0), 0u) << c["class"];
  EXPECT_EQ(c["isValid"], false);
  EXPECT_EQ(c["upload"]["height"], 640);  // 512 x 512 covers 640 x 480 as 640 x 640

  const Result both = run("face " + photo() + models());
  ASSERT_EQ(both.status, 0) << both.out;
  const auto f = nlohmann::json::parse(both.out);
  // The face of the square photo lies in the top of the portrait guide, far too small for it.
  EXPECT_EQ(f["detection"]["name"], "VALID");
  EXPECT_EQ(f["detection"]["isValid"], true);
  EXPECT_EQ(f["detection"]["guideDetections"].size(), 1u);
  EXPECT_EQ(f["liveness"]["name"], "SMALL_FACE");
}

TEST(VisionTool, ReadsJpegToo) {
  if (!vision::testing::requireFile(photo())) return;
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  const std::string jpeg = (std::filesystem::temp_directory_path() /
                            ("ekyc-vision-tool-" + std::to_string(getpid()) + ".jpg"))
                               .string();
  vision::io::writeJpeg(vision::io::readImage(photo()), jpeg, 95);
  const Result detect = run("detect " + jpeg + models());
  // Removed before the assertions, since a failing ASSERT returns at once and would leave the file
  // behind.
  std::filesystem::remove(jpeg);
  ASSERT_EQ(detect.status, 0);
  EXPECT_EQ(nlohmann::json::parse(detect.out)["detections"].size(), 1u);
}

// Exit code 2 stands for a wrong command line (no command, no side, unknown command), 1 for a
// well-formed command whose image or models cannot be read.
TEST(VisionTool, ErrorsAreExitCodes) {
  struct Case {
    std::string args;
    int status;
  } cases[] = {
      {"", 2},
      {"card " + photo(), 2},  // no side
      {"detect /nonexistent.png", 1},
      {"detect " + photo() + " --models /nonexistent-models", 1},
      {"frobnicate " + photo(), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.args).status, c.status) << c.args;
}

// The readers check the header's size before decoding; a sliver decodes but its upload is
// refused. Both are errors, not bad_alloc.
TEST(VisionTool, OversizedImagesAreErrors) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ekyc-vision-big-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // 65 bytes: a PNG header declaring 20000 x 20000 RGBA pixels and an empty image stream.
  const unsigned char header[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00,
                                  0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x4e, 0x20, 0x00, 0x00,
                                  0x4e, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0xe3, 0x70, 0x46, 0x39,
                                  0x00, 0x00, 0x00, 0x08, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x03,
                                  0x00, 0x00, 0x00, 0x00, 0x01, 0x48, 0x06, 0x89, 0xd2, 0x00, 0x00,
                                  0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const std::string huge = (dir / "huge.png").string();
  {
    std::FILE* f = std::fopen(huge.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(header, 1, sizeof header, f);
    // Closed before reading, so that the buffered bytes are in the file by then.
    std::fclose(f);
  }
  // Four bytes for each of 400 million pixels would be 1.6 GB, claimed by a file of 65 bytes. The
  // reader has to refuse it with its own error type.
  EXPECT_THROW(vision::io::readImage(huge), vision::io::ImageFileError);
  // A real 16 x 16 JPEG whose frame header is patched to 60000 x 60000.
  const std::string bigJpeg = (dir / "huge.jpg").string();
  vision::io::writeJpeg(vision::Image(16, 16), bigJpeg);
  {
    // r+b changes bytes in place; opening with w would empty the file first.
    std::FILE* f = std::fopen(bigJpeg.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> jpeg(4096);
    jpeg.resize(std::fread(jpeg.data(), 1, jpeg.size(), f));
    // Skips the two-byte start marker, then looks for FF C0, the baseline frame header. The bound
    // sof + 9 keeps the size bytes, sof + 5 to sof + 8, inside what was read.
    std::size_t sof = 2;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    const unsigned char size[] = {0xEA, 0x60, 0xEA, 0x60};  // height, width: 60000
    // Marker (2 bytes), segment length (2) and sample precision (1) come before height and width,
    // hence the offset 5.
    std::fseek(f, static_cast<long>(sof + 5), SEEK_SET);
    std::fwrite(size, 1, sizeof size, f);
    std::fclose(f);
  }
  EXPECT_THROW(vision::io::readImage(bigJpeg), vision::io::ImageFileError);
  const std::string sliver = (dir / "sliver.png").string();
  // Just 20000 pixels, so reading succeeds. Covering 640 x 480 as in CommandsPrintJson would scale
  // it by 480, to 9600000 x 480.
  vision::io::writePng(vision::Image(20000, 1), sliver);
  const std::string cases[] = {"detect " + huge, "card " + huge + " --side front",
                               "card " + sliver + " --side front"};
  // Expecting exactly 1 also rules out a crash, which run reports as -1.
  for (const std::string& args : cases) EXPECT_EQ(run(args + models()).status, 1) << args;
  fs::remove_all(dir);
}

// A labelled face set as folders (by name and by index) and as a CSV give the same report;
// labels are counted into the confusion rows in the model's class order; both plots are
// written; an unknown label is an error.
TEST(VisionTool, EvalOfFoldersAndCsvThroughTheModulesPath) {
  namespace fs = std::filesystem;
  const std::string photo = std::string(std::getenv("EKYC_SOURCE_DIR")) + "/data/astronaut.png";
  if (!vision::testing::requireFile(photo)) return;
  const fs::path dir = fs::temp_directory_path() / ("ekyc-eval-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const vision::Image face = vision::io::readImage(photo);
  const vision::Image grey(80, 96);
  fs::create_directories(dir / "set" / "VALID");
  fs::create_directories(dir / "set" / "4");  // COVER by its index
  vision::io::writePng(face, (dir / "set" / "VALID" / "a.png").string());
  vision::io::writePng(grey, (dir / "set" / "VALID" / "b.png").string());
  vision::io::writePng(grey, (dir / "set" / "4" / "c.png").string());
  {
    std::ofstream csv(dir / "labels.csv");
    csv << "file,label\nset/VALID/a.png,VALID\nset/VALID/b.png,0\nset/4/c.png,cover\n";
  }
  const Result folders = run("eval face " + (dir / "set").string() +
                             " --pre-cropped --json --out " + (dir / "plots").string() + models());
  ASSERT_EQ(folders.status, 0) << folders.out;
  const auto r = nlohmann::json::parse(folders.out);
  EXPECT_EQ(r["images"], 3);
  ASSERT_EQ(r["confusion"].size(), 5u);
  int row0 = 0, row4 = 0, diagonal = 0;
  for (int v : r["confusion"][0]) row0 += v;
  for (int v : r["confusion"][4]) row4 += v;
  for (int c = 0; c < 5; ++c) diagonal += r["confusion"][c][c].get<int>();
  EXPECT_EQ(row0, 2);
  EXPECT_EQ(row4, 1);
  EXPECT_DOUBLE_EQ(r["accuracy"].get<double>(), diagonal / 3.0);
  ASSERT_EQ(r["per_class"].size(), 5u);
  EXPECT_EQ(r["per_class"][4]["class"], "COVER");
  EXPECT_EQ(r["per_class"][0]["support"], 2);
  EXPECT_TRUE(r["calibration"].contains("ece"));
  EXPECT_TRUE(fs::file_size(dir / "plots" / "confusion_face.png") > 0);
  EXPECT_TRUE(fs::file_size(dir / "plots" / "reliability_face.png") > 0);

  const Result csv = run("eval face " + (dir / "labels.csv").string() +
                         " --pre-cropped --json --out " + (dir / "plots").string() + models());
  ASSERT_EQ(csv.status, 0) << csv.out;
  EXPECT_EQ(nlohmann::json::parse(csv.out)["confusion"], r["confusion"]);

  fs::create_directories(dir / "set" / "GLASSES");
  EXPECT_EQ(run("eval face " + (dir / "set").string() + models()).status, 1);
  EXPECT_EQ(run("eval passport " + (dir / "set").string() + models()).status, 2);
  fs::remove_all(dir);
}
