// The gallery writes one picture per state, each a full window that is not blank.
#include "screen_fixture.h"

#include <QDir>
#include <QImage>

#include "gallery.h"

namespace ekyc::testing {
namespace {

class GalleryRun : public Screens {};

TEST_F(GalleryRun, WritesEveryStateAsAPicture) {
  const QString dir =
      qEnvironmentVariable("EKYC_DATA_DIR", QStringLiteral(".")) + QStringLiteral("/gallery");
  QDir(dir).removeRecursively();
  EXPECT_EQ(gallery::runGallery(d().window(), dir, clock()), 0);
  for (const QString& name : gallery::stateNames()) {
    SCOPED_TRACE(name.toStdString());
    const QImage image(QDir(dir).filePath(name + QStringLiteral(".png")));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), d().window().size());
    // More than the page's white: something is drawn.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        coloured += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(coloured, 200);
  }
}

}  // namespace
}  // namespace ekyc::testing
