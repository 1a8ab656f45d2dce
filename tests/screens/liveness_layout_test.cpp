// The recording screen's layout: the veil covers the whole window but the oval, the oval is
// the area the face checks read, and the bubble speaks from the first frame.
#include <QImage>
#include <QQuickItem>
#include <cmath>

#include "shell/run_context.h"
#include "helpers/navigator.h"
#include "screen_fixture.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/view/liveness_screen.h"

namespace ekyc::testing {
namespace {

class LivenessLayout : public Screens {
 protected:
  void SetUp() override {
    Screens::SetUp();
    m_size = d().window().size();
  }
  void TearDown() override {
    d().window().resize(m_size);
    Screens::TearDown();
    RunContext::current().stepThreeLiveness()->clearData();
  }
  QSize m_size;
};

// Where (x, y) lies against the ellipse inscribed in `box`: below 1 inside, above 1 outside.
double ellipseDistance(const QRectF& box, double x, double y) {
  const double dx = (x - box.center().x()) / (box.width() / 2);
  const double dy = (y - box.center().y()) / (box.height() / 2);
  return std::sqrt(dx * dx + dy * dy);
}

TEST_F(LivenessLayout, VeilOvalAndFirstMessageAtTwoWindowSizes) {
  auto* liveness = RunContext::current().stepThreeLiveness();
  for (const QSize size : {m_size, QSize(320, 568)}) {
    SCOPED_TRACE(size.width());
    d().window().resize(size);
    QQuickItem* root = d().window().contentItem();
    ASSERT_TRUE(d().waitFor([&] { return root->size() == QSizeF(size); }));
    d().layOut();
    // What an earlier visit left: its last message and an enabled button.
    liveness->setLivenessMessage(QStringLiteral("Thành công"));
    liveness->setSaptureButtonState(EKycStepThreeLivenessNotifier::kReady);
    Navigator::instance().push(QStringLiteral("EKycStepThreeLiveness"));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepThreeLiveness")));
    d().layOut();  // the module's clock stands: this is the screen's first frame
    EXPECT_EQ(text(QStringLiteral("livenessMessage")),
              QStringLiteral("Vui lòng đưa mặt vào khung hình"));
    EXPECT_EQ(liveness->captureButtonState(), EKycStepThreeLivenessNotifier::kNotReady);

    auto* screen = d().topRoute()->findChild<LivenessScreen*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->faceValidation(), nullptr);
    const vision::MaskView& read = screen->faceValidation()->sdkConfig().maskView;
    const QRectF checked(read.left, read.top, read.width, read.height);
    EXPECT_EQ(checked, QRectF(0, 173, size.width(), size.height() - 346));
    QQuickItem* oval = item(QStringLiteral("livenessOval"));
    ASSERT_NE(oval, nullptr);
    EXPECT_EQ(oval->mapRectToScene(QRectF(0, 0, oval->width(), oval->height())), checked);

    // Over a white page (no camera yet) with nothing drawn above the veil: dark everywhere
    // outside the oval, untouched inside it.
    QQuickItem* veil = item(QStringLiteral("livenessVeil"));
    ASSERT_NE(veil, nullptr);
    QQuickItem* page = veil->parentItem();
    page->setProperty("color", QColor(Qt::white));
    bool above = false;
    for (QQuickItem* child : page->childItems()) {
      if (above && child != oval) child->setVisible(false);
      above = above || child == veil;
    }
    d().layOut();
    const QImage shot = d().grab();
    int outside = 0, inside = 0;
    for (int y = 2; y < shot.height(); y += 6)
      for (int x = 2; x < shot.width(); x += 6) {
        const double distance = ellipseDistance(checked, x, y);
        const QColor c = shot.pixelColor(x, y);
        if (distance > 1.05) {
          ++outside;
          ASSERT_LT(c.lightness(), 110) << "camera uncovered at " << x << "," << y;
        } else if (distance < 0.95) {
          ++inside;
          ASSERT_EQ(c, QColor(Qt::white)) << "veil over the oval at " << x << "," << y;
        }
      }
    EXPECT_GT(outside, 1000);
    EXPECT_GT(inside, 1000);
    clearStack();
  }
}

}  // namespace
}  // namespace ekyc::testing
