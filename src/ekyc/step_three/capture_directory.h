// A private directory for the captures of this run. Captures are personal data: they
// never go to a fixed, guessable name in the shared temporary folder, only the owner may read
// them, and a run that was killed before its uploads leaves nothing that the next run keeps.
#pragma once

#include <QString>
#include <QStringList>

namespace ekyc {

class CaptureDirectory {
 public:
  // The directory (mode 0700, "ekyc-captures-XXXXXX" in the temporary folder), made on first
  // use and removed with its contents at a normal exit. The run holds a lock on it while it
  // lives, which the system drops when the process ends in any way.
  static QString path();
  // path() + "/" + fileName.
  static QString filePath(const QString& fileName);
  // Creates (or empties) fileName in the directory with mode 0600 and returns its path; a
  // writer that opens it afterwards keeps that mode.
  static QString createFile(const QString& fileName);

  // Removes the capture directories that earlier runs left behind: only this module's (by
  // name), only the current user's, only real directories, and never one whose run still
  // holds its lock. Returns the paths removed. Run at start-up.
  static QStringList sweepLeftovers();
};

}  // namespace ekyc
