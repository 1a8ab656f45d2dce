// Small media files that the sandbox's upload checks accept (plain C++, for every suite).
#pragma once

#include <string>

namespace ekyc::testing {

// One ISO box: 32-bit big-endian size, four-letter type, payload.
std::string isoBox(const std::string& type, const std::string& payload);

// The smallest MP4 the service takes: ftyp (32 bytes), mdat (520 bytes), then moov with mvhd and
// a trak; tests that cut it rely on that layout.
std::string minimalMp4();

}  // namespace ekyc::testing
