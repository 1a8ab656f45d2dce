// Video files of the virtual camera through FFmpeg's libraries: the MP4 writer of the
// recordings, the reader behind video-file scenes, and a probe that reads a file back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camera {

// Writes upright RGB frames as H.264 into an MP4 file without an audio track.
class Mp4Writer {
 public:
  // Throws std::runtime_error when the file or the encoder cannot be opened.
  Mp4Writer(const std::string& path, int width, int height, int frameRate);
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // `rgb` packed 3 bytes per pixel at the writer's size; `millis` since the first frame.
  // A frame not later than the previous one is dropped.
  void write(const std::uint8_t* rgb, std::int64_t millis);
  // Flushes the encoder and closes the file; later writes are ignored.
  void finish();
  int frameCount() const;
  const std::string& path() const;

 private:
  struct State;
  std::unique_ptr<State> d;
};

// Decodes a video file frame by frame into RGB at its own size.
class VideoReader {
 public:
  explicit VideoReader(const std::string& path);  // throws std::runtime_error
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  int width() const;
  int height() const;
  // Next frame: false at the end of the file. `seconds` is its presentation time.
  bool next(std::vector<std::uint8_t>& rgb, double& seconds);
  void rewind();

 private:
  struct State;
  std::unique_ptr<State> d;
};

struct VideoProbe {
  double durationSeconds = 0;
  int videoStreams = 0;
  int audioStreams = 0;
  std::string videoCodec;  // FFmpeg's codec name, "h264"
  std::string container;   // FFmpeg's demuxer names, "mov,mp4,m4a,3gp,3g2,mj2"
  int width = 0;
  int height = 0;
  int decodedFrames = 0;  // frames of the first video stream that decoded without error
};

// Reads the file back through the demuxer and decoder. Throws std::runtime_error when it
// cannot be opened.
VideoProbe probeVideo(const std::string& path);

}  // namespace camera
