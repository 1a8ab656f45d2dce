#include "step_three/capture_directory.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ekyc {
namespace {

// Runs that lock their directory use this name; a directory of an older build, which holds no
// lock, is never taken for a left-over (it may belong to a run still going).
const QString kPrefix = QStringLiteral("ekyc-captures-");

struct RunDirectory {
  std::unique_ptr<QTemporaryDir> dir;
  int lockFd = -1;  // held until the process ends; the system drops the lock then
};

#ifdef Q_OS_UNIX
bool sameFile(int fd, const QString& path) {
  struct stat opened {
  }, named{};
  return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Locks the new directory. A sweep of another run that started at the same moment may have
// taken it between its creation and the lock: then it is gone, and a new one is made.
bool lockDirectory(RunDirectory& run) {
  const QByteArray name = QFile::encodeName(run.dir->path());
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX) != 0 || !sameFile(fd, run.dir->path())) {
    ::close(fd);
    return false;
  }
  run.lockFd = fd;
  return true;
}
#endif

RunDirectory makeRunDirectory() {
  QString error;
  for (int attempt = 0; attempt < 5; ++attempt) {
    RunDirectory run;
    run.dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + kPrefix +
                                              QStringLiteral("XXXXXX"));
    if (!run.dir->isValid()) {
      error = run.dir->errorString();
      continue;
    }
#ifdef Q_OS_UNIX
    if (!lockDirectory(run)) {
      error = QStringLiteral("removed while it was being locked");
      continue;
    }
#endif
    return run;
  }
  throw std::runtime_error("cannot create the capture directory: " + error.toStdString());
}

#ifdef Q_OS_UNIX
// True when `path` is a directory of this user that no living run holds: removed then.
bool removeIfLeftBehind(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    return false;
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  if (sameFile(fd, path) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    removed = QDir(path).removeRecursively();
  ::close(fd);
  return removed;
}
#endif

}  // namespace

QString CaptureDirectory::path() {
  static const RunDirectory run = makeRunDirectory();
  return run.dir->path();
}

QString CaptureDirectory::filePath(const QString& fileName) {
  return path() + QLatin1Char('/') + fileName;
}

QString CaptureDirectory::createFile(const QString& fileName) {
  const QString file = filePath(fileName);
#ifdef Q_OS_UNIX
  const int fd = ::open(QFile::encodeName(file).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  // fchmod: a file left from before keeps its old mode through O_CREAT.
  if (fd < 0 || ::fchmod(fd, 0600) != 0) {
    const std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("cannot create " + file.toStdString() + ": " + reason);
  }
  ::close(fd);
#else
  QFile created(file);
  if (!created.open(QIODevice::WriteOnly | QIODevice::Truncate,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    throw std::runtime_error("cannot create " + file.toStdString() + ": " +
                             created.errorString().toStdString());
#endif
  return file;
}

QStringList CaptureDirectory::sweepLeftovers() {
  QStringList removed;
#ifdef Q_OS_UNIX
  static const QRegularExpression ownName(QStringLiteral("^ekyc-captures-[A-Za-z0-9]{6}$"));
  const QDir temp(QDir::tempPath());
  const QStringList names =
      temp.entryList({kPrefix + QLatin1Char('*')},
                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (!ownName.match(name).hasMatch()) continue;
    const QString candidate = temp.filePath(name);
    if (removeIfLeftBehind(candidate)) removed << candidate;
  }
#endif
  return removed;
}

}  // namespace ekyc
