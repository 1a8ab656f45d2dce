#include "media_files.h"

#include <cstdint>

namespace ekyc::testing {

std::string isoBox(const std::string& type, const std::string& payload) {
  const auto size = static_cast<uint32_t>(payload.size() + 8);
  std::string b;
  for (int i = 3; i >= 0; --i) b += static_cast<char>(size >> (8 * i) & 0xff);
  return b + type + payload;
}

std::string minimalMp4() {
  const std::string ftyp = isoBox("ftyp", std::string("isom\0\0\x02\0isomiso2avc1mp41", 24));
  const std::string mvhd = isoBox("mvhd", std::string(100, '\0'));
  const std::string tkhd = isoBox("tkhd", std::string(84, '\0'));
  const std::string moov = isoBox("moov", mvhd + isoBox("trak", tkhd));
  const std::string mdat = isoBox("mdat", std::string(512, '\x11'));
  return ftyp + mdat + moov;
}

}  // namespace ekyc::testing
