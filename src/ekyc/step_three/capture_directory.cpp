#include "step_three/capture_directory.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace ekyc {

QString CaptureDirectory::path() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/ekyc-capture-XXXXXX"));
  if (!dir.isValid()) {
    throw std::runtime_error("cannot create the capture directory: " +
                             dir.errorString().toStdString());
  }
  return dir.path();
}

QString CaptureDirectory::filePath(const QString& fileName) {
  return path() + QLatin1Char('/') + fileName;
}

}  // namespace ekyc
