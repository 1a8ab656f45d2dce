// The icons follow the brand colour: at other brands no icon pixel keeps the default green,
// and the two-state controls (radio, checkbox) stay clearly apart at every brand, light or dark.
#include <QImage>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "apis/models/response/finish_response_model.h"
#include "components/icon.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/navigator.h"
#include "step_four_support.h"
#include "success/success_screen.h"

namespace ekyc::testing {
namespace {

class BrandIcons : public StepFourOnScreen {
 protected:
  void SetUp() override {
    StepFourOnScreen::SetUp();
    m_brand = AppConfig::instance().color();
  }
  void TearDown() override {
    setBrand(m_brand.value_or(QString()));
    StepFourOnScreen::TearDown();
  }
  // The host's configuration with another brand colour.
  void setBrand(const QString& colour) {
    AppConfig& c = AppConfig::instance();
    c.setConfig(c.logo(), colour.isEmpty() ? std::nullopt : std::optional<QString>(colour),
                c.deviceType(), c.partnerCode(), c.referralCode(), c.campaignId(), c.logoRatio(),
                c.env());
    d().layOut();
  }
  // The item as drawn in the window.
  QImage shot(QQuickItem* item) {
    const QRect box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    return d().grab().copy(box);
  }

  std::optional<QString> m_brand;
};

// Luminance of what fills a control: the median over its central square, `share` of its side
// (a tick across the fill does not move it, nor the white around a round dot).
double middleLuminance(const QImage& image, double share) {
  std::vector<double> values;
  const int w = image.width(), h = image.height();
  const double from = (1 - share) / 2, to = (1 + share) / 2;
  for (int y = int(h * from); y < int(std::ceil(h * to)); ++y)
    for (int x = int(w * from); x < int(std::ceil(w * to)); ++x)
      values.push_back(EKycIcon::luminance(image.pixelColor(x, y)));
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double contrastOf(const QImage& on, const QImage& off, double share) {
  const double a = middleLuminance(on, share), b = middleLuminance(off, share);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Brand colours of banks, from the module's default to a very light and a very dark one.
const char* const kBrands[] = {"#FF4CAF50", "#FFE10700", "#FF0A5EB0", "#FFFFEB3B", "#FF0B1F4D"};

TEST_F(BrandIcons, RadioAndCheckboxStatesStandApartAtEveryBrand) {
  signIn("001099000001");
  const QString image = QStringLiteral("radioImage");
  QQuickItem* on = gallery::SceneDriver::findUnder(item(QStringLiteral("phoneRadio")), image);
  QQuickItem* off = gallery::SceneDriver::findUnder(item(QStringLiteral("tailRadio")), image);
  ASSERT_TRUE(on && off);
  ASSERT_NE(item(QStringLiteral("phoneRadio"))->property("isSelected").toBool(),
            item(QStringLiteral("tailRadio"))->property("isSelected").toBool());
  if (!item(QStringLiteral("phoneRadio"))->property("isSelected").toBool()) std::swap(on, off);
  for (const char* brand : kBrands) {
    SCOPED_TRACE(brand);
    setBrand(QString::fromLatin1(brand));
    const double ratio = contrastOf(shot(on), shot(off), 0.4);  // the dot
    std::printf("radio on/off contrast at %s: %.2f\n", brand, ratio);
    EXPECT_GE(ratio, 3.0);
  }

  openPointOne();
  const QString box = QStringLiteral("sameAddressCheck");
  reveal(item(box));
  for (const char* brand : kBrands) {
    SCOPED_TRACE(brand);
    setBrand(QString::fromLatin1(brand));
    const QImage first = shot(item(box));
    tapOn(QStringLiteral("sameAddressBox"));
    const QImage second = shot(item(box));
    tapOn(QStringLiteral("sameAddressBox"));
    const double ratio = contrastOf(first, second, 0.8);  // the box inside its border
    std::printf("checkbox on/off contrast at %s: %.2f\n", brand, ratio);
    EXPECT_GE(ratio, 3.0);
  }
}

// What draws a picture of the module on a page: icons, images of its own resources, shapes.
void collectIcons(QQuickItem* item, QList<QQuickItem*>& out) {
  if (!item->isVisible() || item->opacity() == 0) return;
  const bool ownImage = item->inherits("QQuickImage") &&
                        item->property("source").toUrl().scheme() == QLatin1String("qrc");
  if (qobject_cast<EKycIcon*>(item) || ownImage || item->inherits("QQuickShape")) out << item;
  for (QQuickItem* child : item->childItems()) collectIcons(child, out);
}

// Pixels of the icons in the window within `tolerance` of the default green, per icon.
QStringList greenIcons(const gallery::SceneDriver& driver) {
  const QImage window = driver.grab();
  const QRect inside(QPoint(0, 0), window.size());
  QList<QQuickItem*> icons;
  collectIcons(driver.topRoute(), icons);
  QStringList found;
  const QColor green(AppConfig::kDefaultColor);
  for (QQuickItem* icon : icons) {
    const QRect box =
        icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toAlignedRect() & inside;
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) {
        const QColor c = window.pixelColor(x, y);
        count += std::abs(c.red() - green.red()) <= 24 && std::abs(c.green() - green.green()) <= 24 &&
                 std::abs(c.blue() - green.blue()) <= 24;
      }
    if (count > 0)
      found << QStringLiteral("%1 %2 (%3 px)")
                   .arg(QString::fromLatin1(icon->metaObject()->className()),
                        icon->property("name").toString() + icon->property("source").toString() +
                            icon->objectName())
                   .arg(count);
  }
  return found;
}

TEST_F(BrandIcons, NoIconKeepsTheDefaultGreenAtOtherBrands) {
  // Every page with icons, as the applicant meets them; at each, two other brands.
  const auto check = [this](const char* page) {
    for (const char* brand : {"#FFE10700", "#FF0A5EB0"}) {
      SCOPED_TRACE(std::string(page) + " " + brand);
      setBrand(QString::fromLatin1(brand));
      EXPECT_EQ(greenIcons(d()), QStringList());
    }
  };
  const auto open = [this](const QString& route, QVariantMap args = {}) {
    Navigator::instance().push(route, std::move(args));
    ASSERT_TRUE(d().waitForRoute(route));
    d().layOut();
  };
  signIn("001099000001");
  check("step two");
  d().tap(item(QStringLiteral("feeDetailsLink")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("FeeDetailModal")));
  check("fee sheet");
  d().tap(item(QStringLiteral("feeSheetClose")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
  for (const char* route : {"EKycStepThree", "EKycStepThreeFrontCamera",
                            "EKycStepThreeLivenessInstruction", "EKycStepThreeLiveness"}) {
    open(QString::fromLatin1(route));
    check(route);
  }
  openPointOne();
  check("4.1");
  reveal(item(QStringLiteral("sameAddressCheck")));
  check("4.1, further down");
  openPointTwo();
  check("4.2");
  tapOn(QStringLiteral("lumoDetailButton"));
  for (const QString& name : {QStringLiteral("cardRadio"), QStringLiteral("featureTitle"),
                              QStringLiteral("lumoDetail")}) {
    QList<QQuickItem*> shown = d().findAll(name);
    if (shown.isEmpty()) continue;
    reveal(shown.first());
    check(qPrintable(name));
  }
  FinishResponseModel reply;
  reply.status = "SUCCESS";
  reply.code = "SUCCESS";
  open(QString::fromLatin1(SuccessScreen::kRoute), successArgs(reply));
  check("success");
}

}  // namespace
}  // namespace ekyc::testing
