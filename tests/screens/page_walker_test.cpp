// The page walker on a small scene: what an applicant cannot read or reach is found, and what is
// only hidden, faded, clipped on purpose or scrolled below the fold is not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "page_walker.h"

namespace ekyc::testing {
namespace {

using Kind = gallery::WalkFinding::Kind;

// Three faults and, below them, the look-alikes that are not faults.
constexpr char kScene[] = R"(
import QtQuick
Item {
    width: 200; height: 300
    Text { objectName: "shortened"; width: 60; elide: Text.ElideRight
           text: "a line far too long for sixty pixels" }
    Text { objectName: "overflowing"; y: 30; width: 40; text: "wider than its box" }
    Rectangle { objectName: "offWindow"; x: 170; y: 60; width: 50; height: 20; color: "red" }

    Text { objectName: "wrapped"; y: 90; width: 180; wrapMode: Text.WordWrap
           text: "a long sentence that wraps onto a second line inside its box" }
    Text { objectName: "hidden"; visible: false; width: 10; text: "not shown at all" }
    Rectangle { objectName: "faded"; x: 190; width: 50; height: 10; opacity: 0; color: "blue" }
    Rectangle { objectName: "spacer"; x: 190; width: 50; height: 10; color: "transparent" }
    Item {
        y: 150; width: 100; height: 20; clip: true
        Rectangle { objectName: "clippedOnPurpose"; width: 400; height: 20; color: "green" }
    }
    Flickable {
        objectName: "page"; y: 180; width: 200; height: 100; contentHeight: 400; clip: true
        Rectangle { objectName: "belowTheFold"; y: 350; width: 200; height: 40; color: "grey" }
        Text { objectName: "wrappedInPage"; y: 320; width: 200; wrapMode: Text.WordWrap
               text: "a text below the fold that wraps in the scrolled page" }
    }
}
)";

class PageWalker : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&m_engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/walker_scene.qml")));
    m_scene.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(m_scene) << component.errorString().toStdString();
    m_window.resize(200, 300);
    m_scene->setParentItem(m_window.contentItem());
    m_window.show();
    QCoreApplication::processEvents();
    (void)m_window.grabWindow();  // laid out as it is drawn
  }

  QQmlEngine m_engine;
  QQuickWindow m_window;
  std::unique_ptr<QQuickItem> m_scene;
};

TEST_F(PageWalker, FindsTheElidedTheOverflowingAndTheOffWindowItemOnly) {
  const auto findings = gallery::walkItems(m_window.contentItem(), QSizeF(200, 300));
  std::set<std::pair<std::string, Kind>> found;
  for (const auto& finding : findings) found.insert({finding.item.toStdString(), finding.kind});
  const std::set<std::pair<std::string, Kind>> expected{
      {"shortened", Kind::Elided}, {"overflowing", Kind::Wider}, {"offWindow", Kind::Outside}};
  EXPECT_EQ(found, expected);
  EXPECT_EQ(findings.size(), 3);

  for (const auto& finding : findings) {
    const QString line = gallery::findingLine(QStringLiteral("fixture"), finding);
    if (finding.kind == Kind::Outside) {
      EXPECT_EQ(line, QStringLiteral("OUTSIDE fixture offWindow box=170,60 50x20"));
    } else if (finding.kind == Kind::Elided) {
      EXPECT_TRUE(line.startsWith(QStringLiteral("CLIPPED fixture shortened elided box=0,0 60x")))
          << line.toStdString();
    }
  }
}

// A text drawn beyond the row or button it sits in, but not one in a page that scrolls past
// the page's own box, nor a centred caption within its button.
TEST_F(PageWalker, FindsTextThatSpillsOutOfItsRowOnly) {
  QQmlComponent component(&m_engine);
  component.setData(R"(import QtQuick
      Item {
          width: 200; height: 300
          Rectangle {
              width: 200; height: 40; color: "white"
              Column {
                  Text { objectName: "first"; text: "one" }
                  Text { objectName: "spilling"; text: "two"; font.pixelSize: 40 }
              }
          }
          Rectangle {
              y: 50; width: 120; height: 48; color: "red"
              Text { objectName: "caption"; anchors.fill: parent; text: "Tiếp tục"
                     horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
          }
          Rectangle {
              y: 100; width: 200; height: 200; color: "white"
              Flickable {
                  anchors.fill: parent; contentHeight: 600; clip: true
                  Text { objectName: "belowTheFold"; y: 400; text: "scrolled to" }
              }
          }
      })",
                    QUrl(QStringLiteral("qrc:/walker_rows.qml")));
  std::unique_ptr<QQuickItem> scene(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(scene);
  m_scene->setVisible(false);
  scene->setParentItem(m_window.contentItem());
  (void)m_window.grabWindow();
  const auto findings = gallery::walkItems(m_window.contentItem(), QSizeF(200, 300));
  ASSERT_EQ(findings.size(), 1);
  EXPECT_EQ(findings[0].item, QStringLiteral("spilling"));
  EXPECT_EQ(findings[0].kind, Kind::Spills);
}

TEST_F(PageWalker, AnUnnamedTextIsNamedByItsTypeTextAndNamedAncestor) {
  QQmlComponent component(&m_engine);
  component.setData(R"(import QtQuick
      Item { objectName: "row"; Text { width: 20; text: "Tiếp tục <b>ngay</b>" } })",
                    QUrl(QStringLiteral("qrc:/walker_row.qml")));
  std::unique_ptr<QQuickItem> row(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_TRUE(row);
  row->setParentItem(m_window.contentItem());
  row->setY(250);
  const auto findings = gallery::walkItems(row.get(), QSizeF(200, 300));
  ASSERT_EQ(findings.size(), 1);
  EXPECT_EQ(findings[0].item, QStringLiteral("Text \"Tiếp tục ngay\" in row"));
  EXPECT_EQ(findings[0].kind, Kind::Wider);
}

}  // namespace
}  // namespace ekyc::testing
