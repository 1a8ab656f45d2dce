#pragma once

#include <string>

namespace sandbox {

// True when bytes decode as a complete JPEG image.
bool isJpeg(const std::string& bytes);
// True when bytes are an ISO base media file: top-level boxes that tile the file exactly,
// starting with "ftyp", with a "moov" holding an "mvhd" and an "mdat".
bool isMp4(const std::string& bytes);

}  // namespace sandbox
