#include "media_check.h"

#include <turbojpeg.h>

#include <cstdint>
#include <vector>

namespace sandbox {

bool isJpeg(const std::string& bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8)
    return false;
  tjhandle h = tjInitDecompress();
  if (!h) return false;
  int w = 0, hgt = 0, sub = 0, cs = 0;
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  bool ok =
      tjDecompressHeader3(h, data, bytes.size(), &w, &hgt, &sub, &cs) == 0 && w > 0 && hgt > 0;
  if (ok) {
    // Decode the whole image: a cut-off file fails here even when its header is fine.
    std::vector<unsigned char> px(static_cast<size_t>(w) * hgt * 3);
    ok = tjDecompress2(h, data, bytes.size(), px.data(), w, 0, hgt, TJPF_RGB,
                       TJFLAG_STOPONWARNING) == 0;
  }
  tjDestroy(h);
  return ok;
}

namespace {

struct Box {
  std::string type;
  size_t begin, end;  // payload range
};

bool readBoxes(const std::string& b, size_t from, size_t to, std::vector<Box>& out) {
  size_t pos = from;
  while (pos < to) {
    if (to - pos < 8) return false;
    auto u = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(b[i])); };
    uint64_t size = u(pos) << 24 | u(pos + 1) << 16 | u(pos + 2) << 8 | u(pos + 3);
    std::string type = b.substr(pos + 4, 4);
    size_t header = 8;
    if (size == 1) {
      if (to - pos < 16) return false;
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | u(pos + 8 + i);
      header = 16;
    } else if (size == 0) {
      size = to - pos;  // runs to the end
    }
    if (size < header || size > to - pos) return false;
    out.push_back({type, pos + header, pos + size});
    pos += size;
  }
  return pos == to;
}

}  // namespace

bool isMp4(const std::string& bytes) {
  std::vector<Box> top;
  if (!readBoxes(bytes, 0, bytes.size(), top) || top.empty() || top.front().type != "ftyp")
    return false;
  bool moov = false, mdat = false;
  for (const Box& box : top) {
    if (box.type == "mdat") mdat = true;
    if (box.type != "moov") continue;
    std::vector<Box> inner;
    if (!readBoxes(bytes, box.begin, box.end, inner)) return false;
    for (const Box& i : inner) moov = moov || i.type == "mvhd";
  }
  return moov && mdat;
}

}  // namespace sandbox
