// Small media files that the sandbox's upload checks accept (plain C++, for every suite).
#pragma once

#include <string>

namespace ekyc::testing {

// One ISO box: 32-bit big-endian size, four-letter type, payload.
std::string isoBox(const std::string& type, const std::string& payload);

// The smallest MP4 the service takes: ftyp (32 bytes), mdat (520 bytes), then moov with mvhd and
// a trak whose track header states `width` x `height` (0 x 0 unless given); tests that cut it rely
// on that layout.
std::string minimalMp4(int width = 0, int height = 0);

}  // namespace ekyc::testing
