/*
 * Builds MP4 bytes in memory from nested, length-prefixed boxes, innermost first, because the size
 * in front of a box is computed from its finished payload.
 */
#include "media_files.h"

#include <cstdint>

namespace ekyc::testing {

std::string isoBox(const std::string& type, const std::string& payload) {
  const auto size = static_cast<uint32_t>(payload.size() + 8);
  std::string b;
  for (int i = 3; i >= 0; --i) b += static_cast<char>(size >> (8 * i) & 0xff);
  return b + type + payload;
}

std::string minimalMp4(int width, int height) {
  // The explicit length 24 keeps the embedded zero bytes, at which a plain C string conversion
  // would stop.
  const std::string ftyp = isoBox("ftyp", std::string("isom\0\0\x02\0isomiso2avc1mp41", 24));
  const std::string mvhd = isoBox("mvhd", std::string(100, '\0'));
  std::string track(84, '\0');
  for (int i = 0; i < 2; ++i) {  // width and height as 16.16 fixed point at the end of the header
    // A width of 640 becomes 0x02800000, stored as 02 80 00 00 from offset 76; the height fills 80
    // to 83.
    const auto fixed = static_cast<uint32_t>(i == 0 ? width : height) << 16;
    for (int b = 0; b < 4; ++b) track[76 + 4 * i + b] = static_cast<char>(fixed >> (24 - 8 * b));
  }
  const std::string tkhd = isoBox("tkhd", track);
  const std::string moov = isoBox("moov", mvhd + isoBox("trak", tkhd));
  const std::string mdat = isoBox("mdat", std::string(512, '\x11'));
  return ftyp + mdat + moov;
}

}  // namespace ekyc::testing
