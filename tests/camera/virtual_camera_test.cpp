// The virtual camera end to end: real worker threads, the real renderer, FFmpeg files read back
// through the demuxer, frames read by the vision module's converter.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>
#include <optional>

#include "camera/camera.h"
#include "camera/camera_options.h"
#include "camera/media.h"
#include "camera/scene_control.h"
#include "support.h"

namespace {

using camera::CameraController;
using camera::CameraException;
using camera::CameraLensDirection;
using camera::ResolutionPreset;
using vision::ImageFormatGroup;

// Same scene: block averages within this; another scene: well beyond it.
constexpr double kSame = 12.0;
constexpr double kOther = 25.0;

// Relies on the back camera being listed first, and on SetUp having selected the virtual backend.
camera::CameraDescription back() { return camera::availableCameras().at(0); }

// Uses lstat so that a symbolic link is reported itself and not followed to its target. The mask
// drops the file type, so 0100600 becomes 0600; a missing file gives 0, which no expected mode
// equals.
mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class VirtualCamera : public ::testing::Test {
 protected:
  // The backend and the scenes outlive a single test, so each test starts by setting both to known
  // values.
  void SetUp() override {
    camera::setCameraBackend(camera::CameraBackend::virtualCamera);
    ASSERT_TRUE(camera::sceneControl()->setSceneForAll(QStringLiteral("card_cccd_front")));
  }

  // Sets the recording path before initialize, so a test can record without further setup. Tests
  // that need a controller without a path create one directly.
  std::unique_ptr<CameraController> started(const camera::CameraDescription& description,
                                            ResolutionPreset preset = ResolutionPreset::low,
                                            ImageFormatGroup format = ImageFormatGroup::yuv420) {
    auto controller = camera::createController(description, preset, false, format);
    controller->setVideoRecordingPath(recording());
    camtest::await(controller->initialize());
    return controller;
  }

  // The recording file the owner of the camera chose.
  QString recording() const { return recordings.filePath(QStringLiteral("liveness.mp4")); }

  // Streams into `latest` and waits for the first frame.
  void stream(CameraController& controller) {
    // The handler writes into the fixture, which outlives the controllers because those are locals
    // of the test body.
    controller.startImageStream([this](const vision::CameraImage& f) {
      latest = f;
      ++frames;
    });
    // A fatal failure here leaves only this helper, not the calling test, so callers that read
    // `latest` must check it themselves. The wait ends at once if `frames` is already above 0.
    ASSERT_TRUE(camtest::waitUntil([this] { return frames > 0; })) << "no frame arrived";
  }

  // Waits for a frame that shows `scene` (upright through the vision module).
  bool waitForScene(const std::string& scene, int rotation, int ms = 4000) {
    // Polls, since frames of the previous scene may still arrive after a switch. Each pass
    // converts the newest frame, turns it upright and compares it.
    return camtest::waitUntil(
        [&] {
          if (!latest) return false;
          const vision::Image shown = camtest::upright(*latest, rotation);
          return distanceTo(shown, scene) < kSame;
        },
        ms);
  }

  // Renders the reference at the size of the shown picture, because sceneDistance answers 255 for
  // unequal sizes. The reference is fixed at time 0.5 while the camera's moment varies; kSame
  // leaves room for that small movement.
  static double distanceTo(const vision::Image& shown, const std::string& scene) {
    return camtest::sceneDistance(
        shown, camtest::fromRgb(scenes::render(scene, 0.5, shown.width, shown.height)));
  }

  // Each test gets its own fixture object and so an empty directory, which is deleted together
  // with the fixture.
  QTemporaryDir recordings;
  std::optional<vision::CameraImage> latest;
  int frames = 0;
};

TEST_F(VirtualCamera, ListsABackAndAFrontCameraWhereNoDeviceIsChosen) {
  const QList<camera::CameraDescription> cameras = camera::availableCameras();
  ASSERT_EQ(cameras.size(), 2);
  EXPECT_EQ(cameras[0], (camera::CameraDescription{"virtual-back", CameraLensDirection::back, 90}));
  EXPECT_EQ(cameras[1],
            (camera::CameraDescription{"virtual-front", CameraLensDirection::front, 270}));
  EXPECT_EQ(camera::cameraListLines(),
            (QStringList{"virtual-back, back, 90", "virtual-front, front, 270"}));
}

TEST_F(VirtualCamera, FramesHaveThePresetSizeTurnedAsTheSensorAndShowTheScene) {
  struct Case {
    int camera;
    ResolutionPreset preset;
    ImageFormatGroup format;
    int width, height, rotation;  // delivered size; turn that makes it upright
    const char* scene;
  };
  // Sizes are those delivered, before turning: a low preset frame of 320 x 240 becomes 240 x 320
  // once turned by 90 or 270. The BGRA row needs no turn, although its camera reports an
  // orientation of 270.
  const Case cases[] = {
      {0, ResolutionPreset::low, ImageFormatGroup::yuv420, 320, 240, 90, "card_cccd_front"},
      {1, ResolutionPreset::low, ImageFormatGroup::yuv420, 320, 240, 270, "face_straight"},
      {0, ResolutionPreset::high, ImageFormatGroup::yuv420, 1280, 720, 90, "card_passport"},
      // iOS hands BGRA frames upright.
      {1, ResolutionPreset::medium, ImageFormatGroup::bgra8888, 480, 720, 0, "face_straight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " on camera " + std::to_string(c.camera) + " at " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    ASSERT_TRUE(camera::sceneControl()->setSceneForAll(QString::fromLatin1(c.scene)));
    // Both must be cleared for every row. With `frames` still above 0, stream() would return
    // immediately and the checks would read the last frame of the previous row.
    latest.reset();
    frames = 0;
    auto controller = started(camera::availableCameras().at(c.camera), c.preset, c.format);
    stream(*controller);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->format, c.format);
    EXPECT_EQ(latest->width, c.width);
    EXPECT_EQ(latest->height, c.height);
    const vision::Image shown = camtest::upright(*latest, c.rotation);
    EXPECT_LT(distanceTo(shown, c.scene), kSame);
    // The counter-check uses a scene of the other kind, a face for the card rows and a card for
    // the face rows, so that a distance that is small for everything cannot pass.
    EXPECT_GT(distanceTo(shown, c.camera == 0 ? "face_straight" : "card_cccd_front"), kOther);
    // Stops this row's stream before the next row clears and refills `latest`.
    camtest::await(controller->dispose());
  }
}

TEST_F(VirtualCamera, StillCaptureIsAnUprightJpegOfTheScene) {
  auto controller = started(back());
  stream(*controller);
  // The picture is taken while the image stream is running, so the two have to work side by side.
  const QString path = camtest::await(controller->takePicture());
  ASSERT_TRUE(QFile::exists(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF")) << "not a JPEG";
  const QImage picture(path);
  // The still is upright, 240 x 320, where the stream of the same preset delivers 320 x 240.
  ASSERT_EQ(picture.size(), QSize(240, 320));
  EXPECT_LT(distanceTo(camtest::fromQImage(picture), "card_cccd_front"), kSame);
  // The camera chose this path, so the fixture's directory cannot be relied on to clean it up.
  QFile::remove(path);
}

TEST_F(VirtualCamera, ThreeSecondRecordingIsADecodableMp4WithoutSound) {
  auto controller = started(back(), ResolutionPreset::medium);
  camtest::await(controller->prepareForVideoRecording());
  camtest::await(controller->startVideoRecording());
  EXPECT_TRUE(controller->isRecordingVideo());
  // Three seconds of frames at 30 per second, counted rather than waited for.
  int frames = 0;
  // This local counter hides the fixture's member of the same name. At 30 frames per second, 90
  // frames are three seconds of camera time, and the 60 second limit leaves room for a slow
  // machine.
  controller->startImageStream([&frames](const vision::CameraImage&) { ++frames; });
  ASSERT_TRUE(camtest::waitUntil([&] { return frames >= 90; }, 60000));
  const QString path = camtest::await(controller->stopVideoRecording());
  EXPECT_FALSE(controller->isRecordingVideo());
  ASSERT_EQ(path, recording());
  EXPECT_EQ(modeOf(path), mode_t(0600));

  const camera::VideoProbe probe = camera::probeVideo(QFile::encodeName(path).toStdString());
  EXPECT_NE(probe.container.find("mp4"), std::string::npos) << probe.container;
  EXPECT_EQ(probe.videoCodec, "h264");
  EXPECT_EQ(probe.videoStreams, 1);
  EXPECT_EQ(probe.audioStreams, 0);
  EXPECT_GT(probe.durationSeconds, 0.0);
  EXPECT_EQ(probe.width, 480);
  EXPECT_EQ(probe.height, 720);
  // A third of the 90 streamed frames is enough, so the test does not depend on how many frames
  // the encoder keeps up with.
  EXPECT_GE(probe.decodedFrames, 30);  // the frame rate itself is a benchmark figure

  // The video shows the scene, upright.
  camera::VideoReader reader(QFile::encodeName(path).toStdString());
  std::vector<std::uint8_t> rgb;
  double at = 0;
  // Reads only the first decoded frame; `rgb` then holds a packed 480 x 720 picture, which is
  // wrapped for the comparison below.
  ASSERT_TRUE(reader.next(rgb, at));
  EXPECT_LT(distanceTo(camtest::fromRgb({480, 720, rgb}), "card_cccd_front"), kSame);
  QFile::remove(path);
}

TEST_F(VirtualCamera, RecordingsGoOnlyToTheirPathAsPrivateFiles) {
  const QString elsewhere = recordings.filePath(QStringLiteral("elsewhere.txt"));
  const QString earlier = recordings.filePath(QStringLiteral("earlier.mp4"));
  // Makes a file with known content that group and others may read. Without those loose
  // permissions, the later check for 0600 would not prove that recording tightens them.
  auto writeFile = [](const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("left from before");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool prepared;
    // Needs `prepared` as well, because the loop checks the file that prepare creates at the first
    // path.
    bool moved;    // prepared for another path, then set to this one
    QString code;  // "" when the recording succeeds
  };
  const Case cases[] = {
      {"nothing there", [] {}, true, false, ""},
      {"a readable file of that name", [&] { writeFile(recording()); }, false, false, ""},
      {"path changed after prepare", [&] { writeFile(recording()); }, true, true, ""},
      {"a link planted at the path",
       [&] {
         // The link's target gets known text, so that a recording written through the link would
         // be noticed afterwards.
         writeFile(elsewhere);
         ASSERT_TRUE(QFile::link(elsewhere, recording()));
       },
       false, false, "videoRecordingFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto controller = started(back());
    if (c.moved) controller->setVideoRecordingPath(earlier);
    if (c.prepared) camtest::await(controller->prepareForVideoRecording());
    if (c.moved) {
      // Prepare already creates its file, private from the start; a missing file would give 0
      // here. Changing the path afterwards leaves that file without a use, and the check after the
      // recording expects it to be gone.
      EXPECT_EQ(modeOf(earlier), mode_t(0600));
      controller->setVideoRecordingPath(recording());
    }
    // Success and failure share this block. The link row must throw at the start, which skips the
    // rest. In the other rows an exception carries a code that differs from the empty one and
    // fails in the handler.
    try {
      camtest::await(controller->startVideoRecording());
      int count = 0;
      controller->startImageStream([&count](const vision::CameraImage&) { ++count; });
      // Waits for a few frames so that the file has something to decode before it is stopped.
      ASSERT_TRUE(camtest::waitUntil([&] { return count >= 5; }));
      EXPECT_EQ(camtest::await(controller->stopVideoRecording()), recording());
      EXPECT_TRUE(c.code.isEmpty()) << "expected " << c.code.toStdString();
      EXPECT_EQ(modeOf(recording()), mode_t(0600));
      EXPECT_GE(camera::probeVideo(QFile::encodeName(recording()).toStdString()).decodedFrames, 1);
    } catch (const CameraException& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
    }
    EXPECT_FALSE(QFile::exists(earlier)) << "a prepared recording that never ran stayed";
    // True only in the link row, the one that creates this file. Its text must be unchanged
    // although the recording was refused.
    if (QFileInfo::exists(elsewhere)) {
      QFile target(elsewhere);
      ASSERT_TRUE(target.open(QIODevice::ReadOnly));
      EXPECT_EQ(target.readAll(), "left from before") << "written through the link";
      QFile::remove(elsewhere);
    }
    camtest::await(controller->dispose());
    // Removes the link itself, not its target. With this, the next row finds nothing at the path
    // unless it arranges something there.
    QFile::remove(recording());
  }
}

TEST_F(VirtualCamera, NoFrameAfterDisposeAndEveryCallFailsCleanly) {
  // Disposed from outside while frames flow, and from inside the frame handler itself.
  for (bool fromHandler : {false, true}) {
    SCOPED_TRACE(fromHandler ? "disposed in the handler" : "disposed between frames");
    auto controller = started(back());
    int count = 0;
    // The handler gets a plain pointer so that the controller does not end up owning itself
    // through its own callback; the controller outlives the loop's waits.
    CameraController* raw = controller.get();
    camtest::await(controller->startVideoRecording());
    controller->startImageStream([&count, raw, fromHandler](const vision::CameraImage&) {
      ++count;
      // Calls dispose once, at the third frame, and does not wait for the returned task, since
      // waiting would run the event loop from inside the handler.
      if (fromHandler && count == 3) raw->dispose();
    });
    ASSERT_TRUE(camtest::waitUntil([&] { return count >= 3; }));
    if (!fromHandler) {
      // Shows that a recording file was really there before dispose, which gives its absence at
      // the end a meaning. In the handler case it may be gone by now, so it is not checked.
      ASSERT_TRUE(QFile::exists(recording()));
      camtest::await(controller->dispose());
    }
    // Taken after dispose in both cases; a frame still queued at that point would raise the count
    // during the spin.
    const int atDispose = count;
    camtest::spin(400);  // a dozen frame periods
    EXPECT_EQ(count, atDispose);
    EXPECT_TRUE(controller->isDisposed());
    EXPECT_FALSE(controller->isInitialized());

    // Calls that return a task are awaited, so that their errors surface as exceptions just like
    // those of the direct calls.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"initialize", [&] { camtest::await(controller->initialize()); }},
        {"startImageStream",
         [&] { controller->startImageStream([](const vision::CameraImage&) {}); }},
        {"stopImageStream", [&] { controller->stopImageStream(); }},
        {"takePicture", [&] { camtest::await(controller->takePicture()); }},
        {"prepareForVideoRecording",
         [&] { camtest::await(controller->prepareForVideoRecording()); }},
        {"startVideoRecording", [&] { camtest::await(controller->startVideoRecording()); }},
        {"stopVideoRecording", [&] { camtest::await(controller->stopVideoRecording()); }},
    };
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(name);
      try {
        call();
        ADD_FAILURE() << "no error";
      } catch (const CameraException& e) {
        EXPECT_EQ(e.code(), "cameraDisposed");
      }
    }
    EXPECT_NO_THROW(camtest::await(controller->dispose()));  // twice is harmless
    // The recording cut off by dispose was removed, not left behind.
    EXPECT_FALSE(QFile::exists(recording()));
  }
  // Looks at the whole directory after both rounds, so a leftover under another name than the
  // recording's would be found too.
  EXPECT_TRUE(QDir(recordings.path()).isEmpty());
}

TEST_F(VirtualCamera, CallsOutOfOrderFailWithTheirReason) {
  // Created without the fixture's helper, because the rows need a controller that is neither
  // initialized nor given a recording path.
  auto controller = camera::createController(back(), ResolutionPreset::low);
  // The rows run in order on one controller and build on each other: the rows with an empty code
  // must succeed and bring it into the state the next rows need. Moving a row changes which error
  // is due.
  const std::vector<std::tuple<const char*, QString, std::function<void()>>> before = {
      {"stream before initialize", "cameraNotInitialized",
       [&] { controller->startImageStream([](const vision::CameraImage&) {}); }},
      {"picture before initialize", "cameraNotInitialized",
       [&] { camtest::await(controller->takePicture()); }},
      {"recording before initialize", "cameraNotInitialized",
       [&] { camtest::await(controller->startVideoRecording()); }},
      {"initialize", "", [&] { camtest::await(controller->initialize()); }},
      {"stop without a recording", "videoRecordingNotStarted",
       [&] { camtest::await(controller->stopVideoRecording()); }},
      {"prepare without a path", "invalidArgument",
       [&] { camtest::await(controller->prepareForVideoRecording()); }},
      {"record without a path", "invalidArgument",
       [&] { camtest::await(controller->startVideoRecording()); }},
      {"set the path", "", [&] { controller->setVideoRecordingPath(recording()); }},
      {"stream", "", [&] { controller->startImageStream([](const vision::CameraImage&) {}); }},
      {"second stream", "imageStreamActive",
       [&] { controller->startImageStream([](const vision::CameraImage&) {}); }},
      {"record", "", [&] { camtest::await(controller->startVideoRecording()); }},
      {"second recording", "videoRecordingActive",
       [&] { camtest::await(controller->startVideoRecording()); }},
  };
  for (const auto& [name, code, call] : before) {
    SCOPED_TRACE(name);
    try {
      call();
      EXPECT_TRUE(code.isEmpty()) << "expected " << code.toStdString();
    } catch (const CameraException& e) {
      EXPECT_EQ(e.code(), code);
    }
  }
  // The stream and the second-to-last row's recording are still active here, so dispose has to end
  // both.
  camtest::await(controller->dispose());
}

TEST_F(VirtualCamera, SwitchingTheSceneChangesTheFramesOfTheCameraInUse) {
  auto controller = started(back());
  stream(*controller);
  ASSERT_TRUE(waitForScene("card_cccd_front", 90));
  // Remembered before the switch, to show later that the front camera kept its scene.
  const QString frontScene = camera::sceneControl()->sceneFor(CameraLensDirection::front);

  // Names no camera: the change goes to the one in use, here the back camera.
  ASSERT_TRUE(camera::sceneControl()->setScene(QStringLiteral("face_two_faces")));
  EXPECT_TRUE(waitForScene("face_two_faces", 90));
  EXPECT_GT(distanceTo(camtest::upright(*latest, 90), "card_cccd_front"), kOther);
  // Only the camera in use changes.
  EXPECT_EQ(camera::sceneControl()->sceneFor(CameraLensDirection::front), frontScene);

  camera::sceneControl()->next();  // the scene after face_two_faces in the renderer's order
  const QStringList names = camera::sceneControl()->scenes();
  // Works only while face_two_faces is not the last scene in the list, as the index after it must
  // exist.
  const QString after = names.at(names.indexOf("face_two_faces") + 1);
  EXPECT_EQ(camera::sceneControl()->scene(), after);
  EXPECT_TRUE(waitForScene(after.toStdString(), 90));

  // A refused name returns false and leaves the current scene in place.
  EXPECT_FALSE(camera::sceneControl()->setScene(QStringLiteral("no_such_scene")));
  EXPECT_EQ(camera::sceneControl()->scene(), after);
}

TEST_F(VirtualCamera, FolderAndVideoFileScenesReplay) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A folder holding one frame of a recorded session (and a file that is not an image).
  QDir(dir.path()).mkdir("frames");
  const QString frames = dir.filePath("frames");
  // Drawn upright at 240 x 320, the picture size of the low preset, so the replay needs no
  // cropping.
  scenes::writePng(scenes::render("card_chip_back", 0.5, 240, 320),
                   QFile::encodeName(frames + "/0001.png").toStdString());
  // The folder must still open with this file in it, so entries that are not images have to be
  // passed over.
  QFile notes(frames + "/notes.txt");
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("session 12");
  notes.close();
  // A one-second video of another scene, written as the recorder writes.
  const QString video = dir.filePath("session.mp4");
  {
    camera::Mp4Writer writer(QFile::encodeName(video).toStdString(), 240, 320, 30);
    // Frame times are in milliseconds, 33 apart, so the last of the 30 frames is at 957.
    for (int i = 0; i < 30; ++i)
      writer.write(scenes::render("face_turn_left", i / 30.0, 240, 320).rgb.data(), i * 33);
    // The file has to be finished before it is opened as a scene below.
    writer.finish();
  }

  auto controller = started(back());
  stream(*controller);
  // Both sources are switched in while the camera runs, and the wait gives the new scene time to
  // reach the stream.
  for (const auto& [path, scene] :
       {std::pair{frames, "card_chip_back"}, std::pair{video, "face_turn_left"}}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(camera::sceneControl()->setScene(path));
    EXPECT_TRUE(waitForScene(scene, 90));
  }
  // Creates the directory itself; a folder without pictures is refused, as is a text file given
  // directly.
  QDir(dir.filePath("empty")).mkpath(".");
  EXPECT_FALSE(camera::sceneControl()->setScene(dir.filePath("empty")));
  EXPECT_FALSE(camera::sceneControl()->setScene(dir.filePath("frames/notes.txt")));
}

TEST_F(VirtualCamera, PreviewReachesTheVideoSinkUpright) {
  QVideoSink sink;
  QSize shown;
  // The sink and `shown` are declared before the controller and so outlive it, which keeps this
  // handler valid for as long as frames can come.
  QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink,
                   [&shown](const QVideoFrame& frame) { shown = frame.size(); });
  auto controller = camera::createController(back(), ResolutionPreset::low);
  // Set before initialize, and no image stream is started: the preview has to run on its own.
  controller->setVideoOutput(&sink);
  camtest::await(controller->initialize());
  EXPECT_TRUE(camtest::waitUntil([&] { return shown.isValid(); }));
  EXPECT_EQ(shown, QSize(240, 320));
  // The preview size is given in the sensor's orientation, 320 x 240, while the sink receives the
  // turned picture of 240 x 320.
  EXPECT_EQ(controller->previewSize(), QSize(320, 240));
}

}  // namespace
