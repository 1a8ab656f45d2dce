// Scenes given by path replay deterministically: a folder plays its files in name order at
// 30 per second, a video plays at its timestamps, both loop, and the same time gives the same
// picture on every run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <numeric>

#include "camera/camera.h"
#include "camera/media.h"
#include "scene_source.h"

namespace {

constexpr int kW = 64, kH = 96;

std::vector<std::uint8_t> flat(int level) {
  return std::vector<std::uint8_t>(std::size_t(kW) * kH * 3, std::uint8_t(level));
}

double meanLevel(const std::vector<std::uint8_t>& rgb) {
  return std::accumulate(rgb.begin(), rgb.end(), 0.0) / double(rgb.size());
}

TEST(SceneSource, FoldersAndVideosPlayByTimeAndLoop) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Folder: three frames whose names sort differently from their creation order.
  const QString folder = dir.filePath("frames");
  QDir().mkpath(folder);
  const std::pair<const char*, int> files[] = {{"b.png", 120}, {"a.png", 40}, {"c.jpg", 200}};
  for (const auto& [name, level] : files) {
    QImage image(kW, kH, QImage::Format_RGB888);
    image.fill(QColor(level, level, level));
    ASSERT_TRUE(image.save(folder + "/" + name));
  }
  // Video: 30 frames of one second, frame i at grey level 20 + 6 i.
  const QString video = dir.filePath("session.mp4");
  {
    camera::Mp4Writer writer(QFile::encodeName(video).toStdString(), kW, kH, 30);
    for (int i = 0; i < 30; ++i) writer.write(flat(20 + 6 * i).data(), i * 1000 / 30);
    writer.finish();
  }

  struct Case {
    QString scene;
    double seconds;
    int level;
  };
  const double frame = 1.0 / 30;
  const Case cases[] = {
      {folder, 0.0, 40},          {folder, 1.2 * frame, 120},
      {folder, 2.5 * frame, 200}, {folder, 3.5 * frame, 40},  // loops
      {video, 0.0, 20},           {video, 0.51, 20 + 6 * 15},
      {video, 0.2, 20 + 6 * 6},    // back in time
      {video, 1.51, 20 + 6 * 15},  // one loop later, the same picture
      {video, 0.99, 20 + 6 * 29},
  };
  std::unique_ptr<camera::SceneSource> folderScene = camera::openScene(folder);
  std::unique_ptr<camera::SceneSource> videoScene = camera::openScene(video);
  for (const Case& c : cases) {
    SCOPED_TRACE(QFileInfo(c.scene).fileName().toStdString() + " at " + std::to_string(c.seconds));
    std::vector<std::uint8_t> rgb;
    (c.scene == folder ? folderScene : videoScene)->render(c.seconds, kW, kH, rgb);
    ASSERT_EQ(rgb.size(), std::size_t(kW) * kH * 3);
    EXPECT_NEAR(meanLevel(rgb), c.level, 3);
  }
}

TEST(SceneSource, UnknownNamesAndUnreadableFilesAreRefused) {
  QTemporaryDir dir;
  QFile text(dir.filePath("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a video");
  text.close();
  for (const QString& scene : {QStringLiteral("card_unknown"), dir.path(),
                               dir.filePath("notes.txt"), dir.filePath("missing.mp4")}) {
    SCOPED_TRACE(scene.toStdString());
    try {
      camera::openScene(scene);
      ADD_FAILURE() << "opened";
    } catch (const camera::CameraException& e) {
      EXPECT_EQ(e.code(), "sceneNotFound");
    }
  }
}

TEST(SceneSource, PicturesOfAnotherShapeCoverTheFrame) {
  // A 4 x 2 picture, left half black, right half white, into a 2 x 2 frame: the middle is
  // kept, the sides cut off; no black bars appear for a tall frame.
  const std::vector<std::uint8_t> wide = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255,
                                          0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  std::vector<std::uint8_t> out;
  camera::coverInto(wide.data(), 4, 2, 2, 2, out);
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[3], 255);
  camera::coverInto(wide.data(), 4, 2, 2, 8, out);  // tall: scaled up 4 times, centre kept
  EXPECT_LT(out[0], 128);
  EXPECT_GT(out[3], 128);
}

}  // namespace
