/*
 * Encodes packed RGB pictures into an H.264 MP4, decodes a video file back to packed RGB, and
 * summarises what a file holds, all through FFmpeg. Writing runs from RGB through swscale to
 * YUV420P, then encoder and muxer; reading runs from demuxer through decoder and swscale to RGB24.
 * Writer and reader keep their FFmpeg objects in a State that frees them, so a constructor that
 * throws halfway still releases what it made. The probe reads the headers first, then counts
 * pictures by running a reader over the whole file.
 */
#include "camera/media.h"

#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace camera {
namespace {

std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

[[noreturn]] void fail(const std::string& what, int code) {
  throw std::runtime_error(what + ": " + avError(code));
}

// FFmpeg's free functions take the address of the pointer so that they can null it. Here they null
// only the local copy, which is enough because unique_ptr gives up its own.
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwsDeleter {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
// Closes the file as well as freeing the context, so it fits only contexts from
// avformat_open_input. The writer's output context is released by hand in ~State instead.
struct InputDeleter {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using SwsPtr = std::unique_ptr<SwsContext, SwsDeleter>;
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

// FFmpeg's own log goes to stderr; keep only errors.
const bool kQuietLog = [] {
  // Runs once while the program's globals are initialised. The level belongs to libavutil as a
  // whole, so other users of the same library are quietened too.
  av_log_set_level(AV_LOG_ERROR);
  return true;
}();

// Prefers libx264, the encoder whose options the writer sets by name, and falls back to whatever
// H.264 encoder libavcodec has registered. Returns null when there is none.
const AVCodec* h264Encoder() {
  if (const AVCodec* codec = avcodec_find_encoder_by_name("libx264")) return codec;
  return avcodec_find_encoder(AV_CODEC_ID_H264);
}

}  // namespace

// ---------------------------------------------------------------- writer

struct Mp4Writer::State {
  std::string path;
  int width = 0, height = 0;
  // Owned, but not by a smart pointer: the file behind it has to be closed before the context is
  // freed, and ~State does both.
  AVFormatContext* output = nullptr;
  AVStream* stream = nullptr;
  CodecPtr encoder;
  SwsPtr scaler;
  FramePtr frame;
  PacketPtr packet;
  // Time in milliseconds of the last frame taken. Starting at -1 lets a first frame at 0 through.
  std::int64_t lastPts = -1;
  int frames = 0;
  bool headerWritten = false;
  bool finished = false;

  // Moves finished packets from the encoder to the file. EAGAIN means the encoder wants another
  // frame first, EOF that it has been flushed empty; both are normal ends of the loop.
  void drain(bool flushing) {
    for (;;) {
      const int r = avcodec_receive_packet(encoder.get(), packet.get());
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      if (r < 0) fail("encoding failed", r);
      // The muxer may replace the stream's time base when the header is written, so the encoder's
      // milliseconds are converted here. With a stream base of 1/16000, a pts of 40 becomes 640.
      av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, so it can be filled again
      // without an unref.
      const int w = av_interleaved_write_frame(output, packet.get());
      if (w < 0) fail("writing the video failed", w);
      (void)flushing;
    }
  }

  // Closes a file that a failed constructor or finish() left open. After a complete finish() pb is
  // already null, so it is not closed twice.
  ~State() {
    if (output) {
      if (!(output->oformat->flags & AVFMT_NOFILE) && output->pb) avio_closep(&output->pb);
      avformat_free_context(output);
    }
  }
};

// The order matters: encoder settings come before avcodec_open2, the stream description after it,
// and the header after that.
Mp4Writer::Mp4Writer(const std::string& path, int width, int height, int frameRate)
    : d(std::make_unique<State>()) {
  // YUV420P stores one chroma sample for each 2x2 block of pixels, so a size such as 641x480 is
  // refused.
  if (width <= 0 || height <= 0 || width % 2 || height % 2)
    throw std::runtime_error("video size must be even and positive");
  d->path = path;
  d->width = width;
  d->height = height;
  int r = avformat_alloc_output_context2(&d->output, nullptr, "mp4", path.c_str());
  if (r < 0 || !d->output) fail("cannot create the MP4 container", r);
  const AVCodec* codec = h264Encoder();
  if (!codec) throw std::runtime_error("no H.264 encoder in libavcodec");
  d->stream = avformat_new_stream(d->output, nullptr);
  if (!d->stream) throw std::runtime_error("cannot add the video stream");
  d->encoder.reset(avcodec_alloc_context3(codec));
  AVCodecContext* c = d->encoder.get();
  c->width = width;
  c->height = height;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = AVRational{1, 1000};  // pts in milliseconds: frames come at their real times
  c->framerate = AVRational{frameRate, 1};
  // Puts key frames at most frameRate frames apart, about one second at the nominal rate.
  c->gop_size = frameRate;
  // Without B-frames, packets leave the encoder in the order in which they are shown.
  c->max_b_frames = 0;
  // MP4 keeps the codec's parameter sets in the file header, not in the packets. The flag must be
  // set before the encoder opens, because the sets are produced then.
  if (d->output->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  // These are options of libx264 itself; another encoder runs with its own defaults.
  if (std::string(codec->name) == "libx264") {
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "tune", "zerolatency", 0);
    av_dict_set(&options, "crf", "23", 0);
  }
  r = avcodec_open2(c, codec, &options);
  // avcodec_open2 leaves the entries it did not use in the dictionary, so it is freed before the
  // result is tested, on success and failure alike.
  av_dict_free(&options);
  if (r < 0) fail("cannot open the H.264 encoder", r);
  // Copies the opened encoder's settings, including the parameter sets that exist only after
  // opening, to where the muxer reads them.
  r = avcodec_parameters_from_context(d->stream->codecpar, c);
  if (r < 0) fail("cannot describe the video stream", r);
  d->stream->time_base = c->time_base;
  d->stream->avg_frame_rate = c->framerate;
  // The target file is first touched here, so a bad size or a missing encoder leaves an existing
  // file as it was.
  r = avio_open(&d->output->pb, path.c_str(), AVIO_FLAG_WRITE);
  if (r < 0) fail("cannot open " + path, r);
  r = avformat_write_header(d->output, nullptr);
  if (r < 0) fail("cannot write the MP4 header", r);
  d->headerWritten = true;
  d->frame.reset(av_frame_alloc());
  d->frame->format = c->pix_fmt;
  d->frame->width = width;
  d->frame->height = height;
  // Needs the format and size set above. Alignment 0 lets FFmpeg pick the row alignment, so rows
  // can be longer than the picture is wide; write() therefore passes linesize on.
  r = av_frame_get_buffer(d->frame.get(), 0);
  if (r < 0) fail("cannot allocate a video frame", r);
  d->packet.reset(av_packet_alloc());
  // Both sizes are equal: this context changes only the colour format.
  d->scaler.reset(sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!d->scaler) throw std::runtime_error("cannot create the colour converter");
}

// Finishes the file if the caller did not. After an explicit finish(), even one that threw, the
// call returns at once.
Mp4Writer::~Mp4Writer() {
  try {
    finish();
  } catch (...) {
    // A failed flush leaves a broken file; the destructor must not throw.
  }
}

// Takes width x height packed RGB. A time not later than the previous one is dropped silently,
// since the encoder needs rising timestamps: times 0, 33, 33, 66 give three frames. A negative
// time is dropped as well.
void Mp4Writer::write(const std::uint8_t* rgb, std::int64_t millis) {
  if (d->finished || millis <= d->lastPts) return;
  // The encoder may still hold a reference to the buffers of the previous frame. In that case this
  // call gives the frame new ones, so that the conversion does not overwrite a picture still in
  // use.
  int r = av_frame_make_writable(d->frame.get());
  if (r < 0) fail("video frame not writable", r);
  const std::uint8_t* src[1] = {rgb};
  // Input rows have no padding: 640 pixels are 1920 bytes.
  const int srcStride[1] = {d->width * 3};
  sws_scale(d->scaler.get(), src, srcStride, 0, d->height, d->frame->data, d->frame->linesize);
  d->frame->pts = millis;
  d->lastPts = millis;
  r = avcodec_send_frame(d->encoder.get(), d->frame.get());
  if (r < 0) fail("encoding failed", r);
  d->drain(false);
  // Reached only when nothing threw, so dropped and failed frames are not counted.
  ++d->frames;
}

void Mp4Writer::finish() {
  if (d->finished) return;
  // Set before the work starts, so a finish() that throws is not tried again by the destructor,
  // and later write() calls are ignored.
  d->finished = true;
  if (!d->headerWritten) return;
  // A null frame tells the encoder that no more input comes, which makes it release the packets it
  // was holding back; drain() then writes them.
  const int r = avcodec_send_frame(d->encoder.get(), nullptr);
  if (r < 0 && r != AVERROR_EOF) fail("flushing the encoder failed", r);
  d->drain(true);
  // Writes the index that players need to find the frames. It has to follow the last packet.
  const int t = av_write_trailer(d->output);
  if (t < 0) fail("cannot finish the MP4 file", t);
  avio_closep(&d->output->pb);
}

int Mp4Writer::frameCount() const { return d->frames; }
const std::string& Mp4Writer::path() const { return d->path; }

// ---------------------------------------------------------------- reader

struct VideoReader::State {
  InputPtr input;
  int streamIndex = -1;
  CodecPtr decoder;
  SwsPtr scaler;
  FramePtr frame;
  PacketPtr packet;
  AVRational timeBase{1, 1};
  // Set once the file has no more packets and the decoder is only giving up frames it still holds.
  // rewind() clears it.
  bool draining = false;
};

VideoReader::VideoReader(const std::string& path) : d(std::make_unique<State>()) {
  AVFormatContext* raw = nullptr;
  int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (r < 0) fail("cannot open " + path, r);
  // On failure avformat_open_input frees what it made, so ownership starts only after the check.
  // raw stays usable as a plain view of the same context.
  d->input.reset(raw);
  r = avformat_find_stream_info(raw, nullptr);
  if (r < 0) fail("cannot read the streams of " + path, r);
  const AVCodec* codec = nullptr;
  // Picks the stream and a decoder for it in one call; a file whose video has no available decoder
  // fails here too.
  d->streamIndex = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (d->streamIndex < 0 || !codec) throw std::runtime_error(path + " has no video stream");
  AVStream* stream = raw->streams[d->streamIndex];
  // Unit of the frame timestamps, which next() needs to turn them into seconds.
  d->timeBase = stream->time_base;
  d->decoder.reset(avcodec_alloc_context3(codec));
  r = avcodec_parameters_to_context(d->decoder.get(), stream->codecpar);
  if (r < 0) fail("cannot read the video parameters", r);
  r = avcodec_open2(d->decoder.get(), codec, nullptr);
  if (r < 0) fail("cannot open the video decoder", r);
  // next() uses this size for its output, so it must be known before the first frame is decoded.
  if (d->decoder->width <= 0 || d->decoder->height <= 0)
    throw std::runtime_error(path + " has no picture size");
  d->frame.reset(av_frame_alloc());
  d->packet.reset(av_packet_alloc());
}

VideoReader::~VideoReader() = default;

int VideoReader::width() const { return d->decoder->width; }
int VideoReader::height() const { return d->decoder->height; }

// Asks the decoder for a frame first and feeds it a packet only when it has none, because one
// packet may yield no frame or several. On true, rgb holds width() x height() packed pixels; false
// means the end of the video.
bool VideoReader::next(std::vector<std::uint8_t>& rgb, double& seconds) {
  AVCodecContext* c = d->decoder.get();
  for (;;) {
    const int r = avcodec_receive_frame(c, d->frame.get());
    if (r == 0) {
      AVFrame* f = d->frame.get();
      // Reuses the converter while size and format stay the same and otherwise frees it and makes
      // another. It takes over the old pointer, hence release() before reset(). Output keeps the
      // decoder's size.
      d->scaler.reset(sws_getCachedContext(
          d->scaler.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format), c->width,
          c->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr));
      if (!d->scaler) throw std::runtime_error("cannot convert the video's pixel format");
      rgb.resize(std::size_t(c->width) * c->height * 3);
      std::uint8_t* dst[1] = {rgb.data()};
      const int dstStride[1] = {c->width * 3};
      sws_scale(d->scaler.get(), f->data, f->linesize, 0, f->height, dst, dstStride);
      const std::int64_t pts =
          f->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : f->best_effort_timestamp;
      // Timestamps count in units of the time base: 1024 at 1/12800 is 0.08 seconds. The stream's
      // own start offset is not removed here.
      seconds = pts * av_q2d(d->timeBase);
      av_frame_unref(f);
      return true;
    }
    if (r == AVERROR_EOF) return false;
    if (r != AVERROR(EAGAIN)) fail("decoding failed", r);
    // After the end there is nothing left to feed, so a decoder that still asks for input ends the
    // video instead of looping.
    if (d->draining) return false;
    const int read = av_read_frame(d->input.get(), d->packet.get());
    if (read < 0) {
      // Any read failure counts as the end of the file. The null packet then makes the decoder
      // hand out the frames it had delayed, which the next turns of the loop return.
      d->draining = true;
      avcodec_send_packet(c, nullptr);
      continue;
    }
    if (d->packet->stream_index == d->streamIndex) {
      const int s = avcodec_send_packet(c, d->packet.get());
      // The decoder keeps its own reference to the data. The packet must be blank again before the
      // next av_read_frame, whatever the send returned.
      av_packet_unref(d->packet.get());
      if (s < 0 && s != AVERROR(EAGAIN)) fail("decoding failed", s);
    } else {
      // Packets of other streams, such as audio, are thrown away.
      av_packet_unref(d->packet.get());
    }
  }
}

// Seeks to the key frame at or before timestamp 0, then flushes the decoder. The flush drops
// frames from the old position and ends the drained state, in which the decoder would accept no
// more packets.
void VideoReader::rewind() {
  av_seek_frame(d->input.get(), d->streamIndex, 0, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(d->decoder.get());
  d->draining = false;
}

// ---------------------------------------------------------------- probe

VideoProbe probeVideo(const std::string& path) {
  VideoProbe probe;
  AVFormatContext* raw = nullptr;
  int r = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (r < 0) fail("cannot open " + path, r);
  InputPtr input(raw);
  r = avformat_find_stream_info(raw, nullptr);
  if (r < 0) fail("cannot read the streams of " + path, r);
  probe.container = raw->iformat->name;
  // The container's duration is in microseconds: 2500000 becomes 2.5. When it is unknown, the
  // field keeps its default.
  if (raw->duration != AV_NOPTS_VALUE) probe.durationSeconds = raw->duration / double(AV_TIME_BASE);
  int videoIndex = -1;
  for (unsigned i = 0; i < raw->nb_streams; ++i) {
    const AVCodecParameters* p = raw->streams[i]->codecpar;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO) ++probe.audioStreams;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
      // Only the first video stream fills in codec and size; further ones just raise the count.
      if (++probe.videoStreams == 1) {
        videoIndex = int(i);
        probe.videoCodec = avcodec_get_name(p->codec_id);
        probe.width = p->width;
        probe.height = p->height;
      }
    }
  }
  // Without video there is nothing to decode, so the header data alone is returned.
  if (videoIndex < 0) return probe;
  // Closes this handle before VideoReader opens the file for itself.
  input.reset();
  // Decodes the whole file, so the time taken grows with its length. A decoding error throws and
  // no probe is returned.
  VideoReader reader(path);
  std::vector<std::uint8_t> rgb;
  double seconds = 0;
  while (reader.next(rgb, seconds)) ++probe.decodedFrames;
  return probe;
}

}  // namespace camera
