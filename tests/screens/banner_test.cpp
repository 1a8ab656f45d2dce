// The banner on step one: the logo, or the bank's name in the brand colour when the logo does
// not load.
#include <QImage>

#include "apis/api_helper.h"
#include "helpers/app_config.h"
#include "helpers/console.h"
#include "screen_fixture.h"

namespace ekyc::testing {
namespace {

const QColor kBrand = QColor::fromRgba(0xFF0A5EB0);

class BannerOnScreen : public Screens {
 protected:
  void showLogo(const QString& logo) {
    d().settle(100);  // the host's configuration of this visit has landed
    Console::Capture quiet;
    AppConfig::instance().setConfig(logo, kBrand.name(QColor::HexArgb), std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    QStringLiteral("dev"));
  }
  // Pixels of the grabbed banner within a small distance of the brand colour.
  int brandPixels(QQuickItem* banner) {
    const QImage shot = d().grab();
    const QRect box =
        banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height())).toRect();
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c(shot.pixel(x, y));
        if (std::abs(c.red() - kBrand.red()) + std::abs(c.green() - kBrand.green()) +
                std::abs(c.blue() - kBrand.blue()) <
            24)
          ++count;
      }
    return count;
  }
};

TEST_F(BannerOnScreen, LogoThatDoesNotLoadLeavesTheBanksNameInTheBrandColour) {
  const QString base = ApiHelper().getUrl();
  struct Case {
    const char* why;
    QString logo;
    bool loads;
  } cases[] = {
      {"the service's logo", base + QStringLiteral("static/logo.png"), true},
      {"a logo the service does not have", base + QStringLiteral("static/no-logo.png"), false},
      // Loopback port 1 refuses at once.
      {"a host that refuses", QStringLiteral("https://127.0.0.1:1/logo.png"), false},
  };
  // The image says why each failing logo did not load.
  expectQmlWarning(QStringLiteral("no-logo.png"));
  expectQmlWarning(QStringLiteral("Connection refused"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    showLogo(c.logo);
    ASSERT_EQ(AppConfig::instance().logo(), c.logo);
    QQuickItem* logo = item(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    // Image.Loading is 2: wait until the image has loaded or failed.
    ASSERT_TRUE(d().waitFor([&] {
      return logo->property("source").toUrl() == QUrl(c.logo) &&
             logo->property("status").toInt() != 2;
    }));
    d().layOut();
    QQuickItem* name = d().find(QStringLiteral("bannerName"));
    QQuickItem* banner = logo->parentItem();
    EXPECT_GT(banner->height(), 100.0);
    if (c.loads) {
      EXPECT_EQ(name, nullptr);
      continue;
    }
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Halvora"));
    EXPECT_EQ(name->property("color").value<QColor>(), kBrand);
    // Drawn, not only declared: a good part of the band is letters in the brand colour.
    EXPECT_GT(brandPixels(banner), 400);
  }
}

}  // namespace
}  // namespace ekyc::testing
