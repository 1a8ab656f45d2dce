/*
 * Judges uploaded photos and videos by their bytes and returns a verdict. checkJpeg() reads the
 * header, applies the pixel cap and then decodes the image at reduced size. checkMp4() decodes no
 * video: it walks the boxes through readBoxes() at three levels (file, moov, trak), all drawing on
 * one box budget, and takes the dimensions from the track headers.
 */
#include "media_check.h"

#include <turbojpeg.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace sandbox {

Media checkJpeg(const std::string& bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
      static_cast<unsigned char>(bytes[1]) != 0xD8)
    return Media::Unreadable;
  tjhandle h = tjInitDecompress();
  if (!h) return Media::Unreadable;
  int w = 0, hgt = 0, sub = 0, cs = 0;
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  Media verdict = Media::Unreadable;
  if (tjDecompressHeader3(h, data, bytes.size(), &w, &hgt, &sub, &cs) == 0 && w > 0 && hgt > 0) {
    // Widened before multiplying: 65535 x 65535 would overflow an int.
    if (static_cast<long long>(w) * hgt > kMaxImagePixels) {
      verdict = Media::TooManyPixels;
    } else {
      // Decode the whole scan, at an eighth of the size: a cut-off file fails here even when
      // its header is fine, and the pixels cost 1/64 of the memory.
      const tjscalingfactor eighth{1, 8};
      // TJSCALED rounds up, so even a one-pixel side stays at 1. A 6000x4000 photo becomes
      // 750x500, or 1,125,000 bytes of RGB instead of 72,000,000.
      const int sw = TJSCALED(w, eighth), sh = TJSCALED(hgt, eighth);
      std::vector<unsigned char> px(static_cast<size_t>(sw) * sh * 3);
      if (tjDecompress2(h, data, bytes.size(), px.data(), sw, 0, sh, TJPF_RGB,
                        TJFLAG_STOPONWARNING) == 0)
        verdict = Media::Ok;
    }
  }
  tjDestroy(h);
  return verdict;
}

namespace {

struct Box {
  std::string_view type;
  size_t begin, end;  // payload range
};

// Splits the range from..to into sibling boxes; false when they do not fill it exactly. Each type
// is a view into b, so b must outlive the list.
bool readBoxes(const std::string& b, size_t from, size_t to, std::vector<Box>& out,
               std::size_t& budget) {
  size_t pos = from;
  while (pos < to) {
    if (to - pos < 8 || budget == 0) return false;
    --budget;
    auto u = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(b[i])); };
    // The big-endian size counts the header too: 00 00 00 18 is a 24-byte box with 16 bytes of
    // payload.
    uint64_t size = u(pos) << 24 | u(pos + 1) << 16 | u(pos + 2) << 8 | u(pos + 3);
    const std::string_view type(b.data() + pos + 4, 4);
    size_t header = 8;
    if (size == 1) {
      if (to - pos < 16) return false;
      size = 0;
      for (int i = 0; i < 8; ++i) size = size << 8 | u(pos + 8 + i);
      header = 16;
    } else if (size == 0) {
      size = to - pos;  // runs to the end
    }
    // A size of at least the header makes pos advance on each turn; comparing with the bytes left,
    // instead of adding to pos, keeps a huge 64-bit size from wrapping.
    if (size < header || size > to - pos) return false;
    out.push_back({type, pos + header, pos + size});
    pos += size;
  }
  return pos == to;
}

uint32_t be32(const std::string& b, size_t at) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
  return u(at) << 24 | u(at + 1) << 16 | u(at + 2) << 8 | u(at + 3);
}

// A track header ends with its width and height, 16.16 fixed point.
bool trackTooLarge(const std::string& b, const Box& tkhd) {
  // The payload is 84 bytes in version 0 and 96 in version 1. The dimensions come last in both,
  // hence the reads from the end.
  if (tkhd.end - tkhd.begin < 84) return false;
  const long long w = be32(b, tkhd.end - 8) >> 16, h = be32(b, tkhd.end - 4) >> 16;
  return w * h > kMaxVideoPixels;
}

}  // namespace

Media checkMp4(const std::string& bytes) {
  std::size_t budget = kMaxMp4Boxes;
  std::vector<Box> top;
  if (!readBoxes(bytes, 0, bytes.size(), top, budget) || top.empty() || top.front().type != "ftyp")
    return Media::Unreadable;
  bool moov = false, mdat = false;
  for (const Box& box : top) {
    if (box.type == "mdat") mdat = true;
    if (box.type != "moov") continue;
    std::vector<Box> inner;
    if (!readBoxes(bytes, box.begin, box.end, inner, budget)) return Media::Unreadable;
    for (const Box& i : inner) {
      moov = moov || i.type == "mvhd";
      if (i.type != "trak") continue;
      std::vector<Box> track;
      if (!readBoxes(bytes, i.begin, i.end, track, budget)) return Media::Unreadable;
      for (const Box& t : track)
        if (t.type == "tkhd" && trackTooLarge(bytes, t)) return Media::TooManyPixels;
    }
  }
  return moov && mdat ? Media::Ok : Media::Unreadable;
}

}  // namespace sandbox
