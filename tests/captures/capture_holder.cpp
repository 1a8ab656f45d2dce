// Makes a capture as the card upload does, prints the capture directory, then waits to be
// killed: a run that dies between capture and upload.
#include <unistd.h>

#include <QFile>
#include <cstdio>

#include "step_three/capture_directory.h"

int main() {
  const QString file = ekyc::CaptureDirectory::createFile(QStringLiteral("front.jpg"));
  QFile jpeg(file);
  if (!jpeg.open(QIODevice::WriteOnly)) return 1;
  jpeg.write("\xff\xd8\xff\xe0 not a real photo \xff\xd9");
  jpeg.close();
  std::printf("%s\n", qPrintable(ekyc::CaptureDirectory::path()));
  std::fflush(stdout);
  for (;;) ::pause();
}
