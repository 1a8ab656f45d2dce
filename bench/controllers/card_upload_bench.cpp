// The work a card capture costs on the interface thread before its upload starts: the JPEG
// at quality 100 and the capture file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench.h"
#include "step_three/jpeg_core.h"

namespace {

// Builds the same picture on every call, four bytes per pixel with the fourth fixed at 255. The
// sums wrap at 256: x = 40, y = 0 gives a first byte of 280 - 256 = 24. Values change from pixel
// to pixel, so the encoder does not get a flat area.
std::vector<std::uint8_t> cardFrame(int width, int height) {
  std::vector<std::uint8_t> px(std::size_t(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &px[(std::size_t(y) * width + x) * 4];
      p[0] = std::uint8_t(x * 7 + y);
      p[1] = std::uint8_t(y * 3);
      p[2] = std::uint8_t(x ^ y);
      p[3] = 255;
    }
  }
  return px;
}

void cardUpload(const bench::Options& options) {
  // mkdtemp() replaces the X characters in place, so pattern holds the real directory name
  // afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "ekyc-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return;  // a private directory, as the module makes one
  const std::filesystem::path dir = pattern;
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 720}}) {
    const auto frame = cardFrame(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    // Keeps the last encoding, which the size figure and the file writes below use.
    std::vector<std::uint8_t> jpeg;
    bench::printStats(
        "card_jpeg_q100_" + size,
        bench::measure([&] { jpeg = ekyc::encodeJpegRgbx(frame.data(), w, h, w * 4, 100); },
                       options.iterations));
    bench::printFigure("card_jpeg_q100_" + size + "_bytes", double(jpeg.size()), "B");
    const auto path = dir / "front.jpg";
    bench::printStats("card_capture_file_" + size,
                      bench::measure(
                          [&] {
                            // The temporary stream closes at the end of this statement, so closing
                            // is part of the timed run and the file is written out before
                            // remove().
                            std::ofstream(path, std::ios::binary | std::ios::trunc)
                                .write(reinterpret_cast<const char*>(jpeg.data()),
                                       std::streamsize(jpeg.size()));
                            // Makes the next run create the file anew; the removal is timed too.
                            std::filesystem::remove(path);
                          },
                          options.iterations));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCH_SECTION("card_upload", cardUpload);
