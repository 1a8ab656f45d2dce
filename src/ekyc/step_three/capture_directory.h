// A private directory for the captures of this run. Captures are personal data: they
// never go to a fixed, guessable name in the shared temporary folder.
#pragma once

#include <QString>

namespace ekyc {

class CaptureDirectory {
 public:
  // The directory (mode 0700), made on first use and removed with its contents at exit.
  static QString path();
  // path() + "/" + fileName.
  static QString filePath(const QString& fileName);
};

}  // namespace ekyc
