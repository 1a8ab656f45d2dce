// The host program's camera options, parsed by a real QCommandLineParser; what --list-cameras
// prints is read from the process's standard output.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

#include "camera/camera_options.h"

namespace {

// Runs fn with file descriptor `fd` sent to a temporary file; returns what was written.
template <typename Fn>
QByteArray captured(int fd, Fn fn) {
  QTemporaryFile file;
  EXPECT_TRUE(file.open());
  std::fflush(nullptr);
  const int saved = dup(fd);
  dup2(file.handle(), fd);
  fn();
  std::fflush(nullptr);
  dup2(saved, fd);
  close(saved);
  file.seek(0);
  return file.readAll();
}

TEST(CameraOptions, ChooseCamerasAndScenesOrListAndExit) {
  struct Case {
    QStringList args;
    bool exits;
    int code;
    const char* out;    // exact standard output
    const char* err;    // part of standard error
    const char* scene;  // scene of the back camera afterwards, "" = not checked
  };
  const Case cases[] = {
      {{"--camera", "virtual", "--list-cameras"},
       true,
       0,
       "virtual-back, back, 90\nvirtual-front, front, 270\n",
       "",
       ""},
      {{"--camera", "virtual", "--scene", "card_passport"}, false, 0, "", "", "card_passport"},
      {{"--camera", "phone"}, true, 2, "", "--camera must be system or virtual", ""},
      {{"--scene", "card_nothing"}, true, 2, "", "card_nothing", "card_passport"},
      {{}, false, 0, "", "", "card_passport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QCommandLineParser parser;
    camera::addCommandLineOptions(parser);
    ASSERT_TRUE(parser.parse(QStringList{"ekyc-demo"} + c.args))
        << parser.errorText().toStdString();
    bool exits = false;
    int code = -1;
    QByteArray out;
    const QByteArray err = captured(STDERR_FILENO, [&] {
      out =
          captured(STDOUT_FILENO, [&] { exits = camera::applyCommandLineOptions(parser, &code); });
    });
    EXPECT_EQ(exits, c.exits);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(out.toStdString(), c.out);
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
    if (*c.scene) {
      EXPECT_EQ(camera::sceneControl()->sceneFor(camera::CameraLensDirection::back), c.scene);
    }
  }
}

}  // namespace
