// The capture directory of a run: owner-only modes, and the sweep at start-up that removes
// what a killed run left behind, and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "step_three/capture_directory.h"

namespace {

using ekyc::CaptureDirectory;

mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// A helper process holding a photo and a running recording, as a run between capture and
// upload.
struct Holder {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QString directory;

  Holder() {
    process->start(QStringLiteral(CAPTURE_HOLDER), {});
    if (process->waitForStarted() && process->waitForReadyRead())
      directory = QString::fromLocal8Bit(process->readLine()).trimmed();
  }
  void kill() {
    ::kill(pid_t(process->processId()), SIGKILL);
    process->waitForFinished();
  }
  ~Holder() {
    if (process->state() != QProcess::NotRunning) kill();
  }
};

class Captures : public ::testing::Test {
 protected:
  // Every process of the test, the helpers included, uses a temporary folder of its own.
  static void SetUpTestSuite() {
    s_root = new QTemporaryDir;
    qputenv("TMPDIR", QFile::encodeName(s_root->path()));
  }
  static void TearDownTestSuite() { delete s_root; }
  static QString root() { return s_root->path(); }
  static QTemporaryDir* s_root;
};
QTemporaryDir* Captures::s_root = nullptr;

TEST_F(Captures, OnlyTheOwnerCanReadThem) {
  const QString file = CaptureDirectory::createFile(QStringLiteral("front.jpg"));
  EXPECT_TRUE(file.startsWith(root() + QStringLiteral("/ekyc-captures-")));
  EXPECT_EQ(modeOf(CaptureDirectory::path()), mode_t(0700));
  EXPECT_EQ(modeOf(file), mode_t(0600));
  // A writer that opens it afterwards keeps the mode; a file of another mode is made private.
  QFile writer(file);
  ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
  writer.write("jpeg bytes");
  writer.close();
  ASSERT_TRUE(writer.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther));
  EXPECT_EQ(CaptureDirectory::createFile(QStringLiteral("front.jpg")), file);
  EXPECT_EQ(modeOf(file), mode_t(0600));
  EXPECT_EQ(QFileInfo(file).size(), 0);
  QFile::remove(file);
}

TEST_F(Captures, TheNextStartSweepsWhatAKilledRunLeftAndNothingElse) {
  // What is not the module's own, or not a left-behind directory, must survive the sweep.
  const QDir temp(root());
  ASSERT_TRUE(temp.mkpath(QStringLiteral("elsewhere")));
  QFile keep(temp.filePath(QStringLiteral("elsewhere/keep.txt")));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  const QStringList others = {
      QStringLiteral("ekyc-captures-longer1"),  // not a name this module makes
      QStringLiteral("ekyc-capture-Old001"),    // an older build's, which holds no lock
      QStringLiteral("other-app-ABC123"),
  };
  for (const QString& name : others) ASSERT_TRUE(temp.mkpath(name));
  ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("elsewhere")),
                          temp.filePath(QStringLiteral("ekyc-captures-Link01"))));
  QFile plain(temp.filePath(QStringLiteral("ekyc-captures-File01")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString ownDirectory = CaptureDirectory::path();  // this run is alive

  Holder killed, alive;
  ASSERT_FALSE(killed.directory.isEmpty());
  ASSERT_FALSE(alive.directory.isEmpty());
  ASSERT_NE(killed.directory, alive.directory);
  // The photo, and the liveness video the camera was recording when the run died.
  const QStringList leftCaptures = {killed.directory + QStringLiteral("/front.jpg"),
                                    killed.directory + QStringLiteral("/liveness.mp4")};
  for (const QString& capture : leftCaptures) {
    SCOPED_TRACE(capture.toStdString());
    ASSERT_TRUE(QFile::exists(capture));
    EXPECT_EQ(modeOf(capture), mode_t(0600));
  }
  EXPECT_GT(QFileInfo(leftCaptures[1]).size(), 0) << "the recorder wrote elsewhere";
  EXPECT_EQ(modeOf(killed.directory), mode_t(0700));
  killed.kill();
  for (const QString& capture : leftCaptures)
    ASSERT_TRUE(QFile::exists(capture)) << "a killed run cannot clean up after itself";

  EXPECT_EQ(CaptureDirectory::sweepLeftovers(), QStringList{killed.directory});
  EXPECT_FALSE(QFileInfo::exists(killed.directory));
  EXPECT_TRUE(QFile::exists(alive.directory + QStringLiteral("/front.jpg")))
      << "a running run's capture was removed";
  EXPECT_TRUE(QFileInfo(ownDirectory).isDir());
  for (const QString& name : others) EXPECT_TRUE(temp.exists(name)) << name.toStdString();
  EXPECT_TRUE(QFileInfo(temp.filePath(QStringLiteral("ekyc-captures-Link01"))).isSymLink());
  EXPECT_TRUE(keep.exists()) << "the sweep followed a link";
  EXPECT_TRUE(plain.exists());

  // Once the other run dies too, the next start removes its directory as well.
  alive.kill();
  EXPECT_EQ(CaptureDirectory::sweepLeftovers(), QStringList{alive.directory});
  EXPECT_TRUE(QFileInfo(ownDirectory).isDir());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
