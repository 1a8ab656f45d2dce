#pragma once

#include <cstddef>
#include <string>

namespace sandbox {

// Uploads whose header states more pixels than these are refused before any decoding.
inline constexpr long long kMaxImagePixels = 25'000'000;     // a 6000x4000 photo fits
inline constexpr long long kMaxVideoPixels = 3840LL * 2160;  // 4K

// Boxes a video may have, every level together: a recorded selfie has a few dozen, and millions
// of empty ones would cost their list's memory.
inline constexpr std::size_t kMaxMp4Boxes = 4096;

enum class Media { Ok, Unreadable, TooManyPixels };

// Ok when bytes decode as a complete JPEG image of at most kMaxImagePixels.
Media checkJpeg(const std::string& bytes);
// Ok when bytes are an ISO base media file: top-level boxes that tile the file exactly,
// starting with "ftyp", with a "moov" holding an "mvhd" and an "mdat"; no track's header may
// state more than kMaxVideoPixels; more than kMaxMp4Boxes boxes make it unreadable.
Media checkMp4(const std::string& bytes);

inline bool isJpeg(const std::string& bytes) { return checkJpeg(bytes) == Media::Ok; }
inline bool isMp4(const std::string& bytes) { return checkMp4(bytes) == Media::Ok; }

}  // namespace sandbox
