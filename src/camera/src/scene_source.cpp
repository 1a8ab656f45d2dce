/*
 * Turns a scene name or a path into an object that draws the picture for a given time. openScene()
 * chooses between a folder, a video file and a renderer scene, and coverInto() fits pictures of
 * another size to the one asked for. The folder and video sources keep their last scaled picture,
 * so asking again for the same frame and size costs only a copy. Their render() changes that
 * state.
 */
#include "scene_source.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camera/camera.h"
#include "camera/media.h"
#include "scenes/scenes.h"

namespace camera {
namespace {

constexpr double kFolderFrameRate = 30.0;

class RendererScene : public SceneSource {
 public:
  explicit RendererScene(std::string name) : name_(std::move(name)) {}
  void render(double seconds, int width, int height, std::vector<std::uint8_t>& rgb) override {
    scenes::RgbImage image = scenes::render(name_, seconds, width, height);
    // A picture of the right size is moved out without a copy; any other size is scaled to fit.
    if (image.width == width && image.height == height) {
      rgb = std::move(image.rgb);
    } else {
      coverInto(image.rgb.data(), image.width, image.height, width, height, rgb);
    }
  }

 private:
  std::string name_;
};

class FolderScene : public SceneSource {
 public:
  explicit FolderScene(QStringList files) : files_(std::move(files)) {}
  void render(double seconds, int width, int height, std::vector<std::uint8_t>& rgb) override {
    const auto count = files_.size();
    // Negative times count as 0, and the modulo makes the folder loop: 1.05 s is frame 31, which
    // with 10 files is index 1. The count is not zero, since openScene() refuses an empty folder.
    const qsizetype index =
        static_cast<qsizetype>(std::floor(std::max(0.0, seconds) * kFolderFrameRate)) % count;
    if (index != loadedIndex_ || width != cachedWidth_ || height != cachedHeight_) {
      QImage image(files_[index]);
      if (image.isNull()) {
        // A file that cannot be read shows as black, the way a dropped frame would.
        cached_.assign(std::size_t(width) * height * 3, 0);
      } else {
        image = image.convertToFormat(QImage::Format_RGB888);
        std::vector<std::uint8_t> packed(std::size_t(image.width()) * image.height() * 3);
        // QImage pads rows to a multiple of 4 bytes, so 5 pixels take 16 bytes rather than 15.
        // Copying row by row removes the padding, which coverInto() does not expect.
        for (int y = 0; y < image.height(); ++y)
          std::memcpy(packed.data() + std::size_t(y) * image.width() * 3, image.constScanLine(y),
                      std::size_t(image.width()) * 3);
        coverInto(packed.data(), image.width(), image.height(), width, height, cached_);
      }
      loadedIndex_ = index;
      cachedWidth_ = width;
      cachedHeight_ = height;
    }
    rgb = cached_;
  }

 private:
  QStringList files_;
  qsizetype loadedIndex_ = -1;
  int cachedWidth_ = 0, cachedHeight_ = 0;
  std::vector<std::uint8_t> cached_;
};

// Plays a video by keeping two decoded frames: the one being shown and the next one, whose time
// decides when it takes over. The file can only be read forwards, so going back in time means
// starting again.
class VideoScene : public SceneSource {
 public:
  explicit VideoScene(const QString& path) : reader_(QFile::encodeName(path).toStdString()) {}
  void render(double seconds, int width, int height, std::vector<std::uint8_t>& rgb) override {
    // Play at the file's own timestamps: advance while the next frame is due.
    const double t = loopLength_ > 0 ? std::fmod(seconds, loopLength_) : seconds;
    if (haveFrame_ && t < shownTime_) restart();
    while (true) {
      if (!havePending_) {
        double at = 0;
        if (!reader_.next(pending_, at)) {
          if (!haveFrame_) throw CameraException("sceneNotFound", "the video has no frames");
          const bool firstEnd = loopLength_ <= 0;
          // The last frame stays up for one more frame gap: frames at 0, 0.04 and 0.08 s make a
          // loop of 0.12 s.
          loopLength_ = std::max(lastPts_ - firstPts_ + frameGap_, frameGap_);
          // The length is known at the first end: a time beyond it plays as from the start,
          // so that a time gives the same picture however the video was reached.
          if (firstEnd && t >= loopLength_) {
            restart();
            // Calls itself only once, because loopLength_ is now positive and firstEnd will be
            // false at the next end.
            render(seconds, width, height, rgb);
            return;
          }
          break;
        }
        // File times may start above 0, so they are counted from the first frame.
        if (firstPts_ < 0) firstPts_ = at;
        if (lastPts_ >= 0 && at > lastPts_) frameGap_ = at - lastPts_;
        lastPts_ = at;
        pendingTime_ = at - firstPts_;
        havePending_ = true;
      }
      // The first frame is taken whatever t is, so that there is something to show.
      if (haveFrame_ && pendingTime_ > t) break;
      // Exchanges the buffers instead of copying; the old picture's memory takes the next decoded
      // frame. Frames passed over here are never scaled.
      shown_.swap(pending_);
      shownTime_ = pendingTime_;
      haveFrame_ = true;
      havePending_ = false;
      scaledValid_ = false;
    }
    if (!scaledValid_ || width != scaledWidth_ || height != scaledHeight_) {
      coverInto(shown_.data(), reader_.width(), reader_.height(), width, height, scaled_);
      scaledValid_ = true;
      scaledWidth_ = width;
      scaledHeight_ = height;
    }
    rgb = scaled_;
  }

 private:
  // Keeps loopLength_ and frameGap_, which describe the file and not the position. The -1 values
  // mark that no frame has been read yet.
  void restart() {
    reader_.rewind();
    haveFrame_ = havePending_ = false;
    shownTime_ = 0;
    firstPts_ = lastPts_ = -1;
  }

  VideoReader reader_;
  std::vector<std::uint8_t> shown_, pending_, scaled_;
  double shownTime_ = 0, pendingTime_ = 0, firstPts_ = -1, lastPts_ = -1;
  // The starting gap gives a video of a single frame a length above 0, so fmod has something to
  // divide by.
  double frameGap_ = 1.0 / 30, loopLength_ = 0;
  bool haveFrame_ = false, havePending_ = false, scaledValid_ = false;
  int scaledWidth_ = 0, scaledHeight_ = 0;
};

}  // namespace

QStringList rendererSceneNames() {
  QStringList names;
  for (const std::string& name : scenes::sceneNames()) names << QString::fromStdString(name);
  return names;
}

// What exists on disk wins: a file or folder with the same name as a renderer scene is opened in
// its place.
std::unique_ptr<SceneSource> openScene(const QString& nameOrPath) {
  const QFileInfo info(nameOrPath);
  if (info.isDir()) {
    QStringList files;
    const QDir dir(nameOrPath);
    // Names sort as text, so frame10 comes before frame2 unless the numbers are padded with zeros.
    for (const QString& name : dir.entryList(
             {"*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}, QDir::Files, QDir::Name))
      files << dir.filePath(name);
    if (files.isEmpty())
      throw CameraException("sceneNotFound", nameOrPath + " holds no PNG or JPEG files");
    return std::make_unique<FolderScene>(files);
  }
  if (info.isFile()) {
    try {
      return std::make_unique<VideoScene>(nameOrPath);
    } catch (const std::runtime_error& e) {
      // Errors from the media code are turned into the exception type that SceneControl::canOpen()
      // catches.
      throw CameraException("sceneNotFound", QString::fromStdString(e.what()));
    }
  }
  if (scenes::isScene(nameOrPath.toStdString()))
    return std::make_unique<RendererScene>(nameOrPath.toStdString());
  throw CameraException("sceneNotFound",
                        "no scene, folder or video file named \"" + nameOrPath + "\"");
}

void coverInto(const std::uint8_t* rgb, int srcWidth, int srcHeight, int width, int height,
               std::vector<std::uint8_t>& out) {
  out.resize(std::size_t(width) * height * 3);
  // Scale so that the source covers the target, centre it, sample bilinearly in 8-bit
  // fixed point with the column taps computed once.
  const double scale = std::max(double(width) / srcWidth, double(height) / srcHeight);
  const double offX = (srcWidth * scale - width) / 2.0;
  const double offY = (srcHeight * scale - height) / 2.0;
  struct Tap {
    int a, b, w;
  };
  auto tap = [scale](int i, double off, int size) {
    // Maps the centre of a target pixel to the source and clamps it at the edges. With scale 0.4
    // and offset 15, row 0 gives 15.5 / 0.4 - 0.5 = 38.25: rows 38 and 39 with weight 64 of 256
    // for the second.
    const double s = std::clamp((i + 0.5 + off) / scale - 0.5, 0.0, size - 1.0);
    const int a = int(s);
    return Tap{a, std::min(a + 1, size - 1), int((s - a) * 256 + 0.5)};
  };
  std::vector<Tap> cols(width);
  for (int x = 0; x < width; ++x) {
    cols[x] = tap(x, offX, srcWidth);
    // Columns become byte offsets, three bytes to a pixel, so the inner loop need not multiply.
    cols[x].a *= 3;
    cols[x].b *= 3;
  }
  for (int y = 0; y < height; ++y) {
    const Tap r = tap(y, offY, srcHeight);
    const std::uint8_t* top = rgb + std::size_t(r.a) * srcWidth * 3;
    const std::uint8_t* bottom = rgb + std::size_t(r.b) * srcWidth * 3;
    std::uint8_t* o = out.data() + std::size_t(y) * width * 3;
    for (int x = 0; x < width; ++x, o += 3) {
      const Tap& c = cols[x];
      for (int k = 0; k < 3; ++k) {
        const int t = top[c.a + k] * (256 - c.w) + top[c.b + k] * c.w;
        const int b = bottom[c.a + k] * (256 - c.w) + bottom[c.b + k] * c.w;
        // Each pass has weights adding up to 256, so the sum is scaled by 65536. Adding half of
        // that rounds the result; white stays at 255 and the sum fits an int.
        o[k] = static_cast<std::uint8_t>((t * (256 - r.w) + b * r.w + (1 << 15)) >> 16);
      }
    }
  }
}

}  // namespace camera
