// Step two, its result table and tabs, and the fee sheet on screen against the sandbox.
#include "screen_fixture.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include "shell/run_context.h"
#include "helpers/app_config.h"
#include "helpers/navigator.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/view/step_two_screen.h"

namespace ekyc::testing {
namespace {

const std::string kSearch = "/user-api/lead-auth/private/api/search/special-account";
const std::string kSelect = "/user-api/lead-auth/private/api/select/special-account";

// Fixture whose tests all begin on step two, reached through the app's own flow, with small
// readers for what the screen currently shows.
class StepTwoScreenTest : public Screens {
 public:
  void SetUp() override {
    Screens::SetUp();
    // A fatal failure inside the base SetUp returns only from that function, so it has to be
    // checked here. Without the check, the walk to step two would run on a half-built fixture.
    if (HasFatalFailure()) return;
    reachStepTwo();
  }
  EKycStepTwoNotifier* stepTwo() { return RunContext::current().stepTwo(); }
  // Account numbers of the table's visible rows.
  QStringList shownNumbers() {
    QStringList out;
    for (QQuickItem* n : d().findAll(QStringLiteral("accountNumber")))
      out << n->property("text").toString();
    return out;
  }
  // A null item reads as not selected, so expecting true also proves that the radio exists.
  bool radioSelected(const QString& name) {
    QQuickItem* radio = item(name);
    return radio && radio->property("isSelected").toBool();
  }
};

TEST_F(StepTwoScreenTest, OpensOnThePhoneNumberChoiceWithoutDropDownTabsOrTable) {
  EXPECT_TRUE(radioSelected(QStringLiteral("phoneRadio")));
  EXPECT_FALSE(radioSelected(QStringLiteral("tailRadio")));
  EXPECT_EQ(text(QStringLiteral("searchButton")), QStringLiteral("Tiếp tục"));
  // The drop-down and the list must be absent from the scene, while the tab row stays in it and is
  // folded to zero height. That is why one is looked up for null and the other measured.
  EXPECT_EQ(d().find(QStringLiteral("lengthDropDown")), nullptr);
  EXPECT_EQ(prop(QStringLiteral("lengthTabs"), "height").toDouble(), 0.0);
  EXPECT_EQ(d().find(QStringLiteral("accountList")), nullptr);
  EXPECT_EQ(inputOf(QStringLiteral("phoneReadOnly"))->property("text").toString(),
            QStringLiteral("0900000001"));
  EXPECT_FALSE(inputOf(QStringLiteral("phoneReadOnly"))->property("enabled").toBool());
}

TEST_F(StepTwoScreenTest, FocusingTheTailFieldSwitchesChoiceAndLengthFollowsTheDigits) {
  // Only the field is tapped, never the radio, so the changed choice and button text below come
  // from focus alone.
  d().tap(item(QStringLiteral("tailNumberField")));
  EXPECT_TRUE(radioSelected(QStringLiteral("tailRadio")));
  EXPECT_EQ(text(QStringLiteral("searchButton")), QStringLiteral("Tìm kiếm"));
  struct Case {
    const char* typed;  // appended
    const char* shown;
  } cases[] = {{"8888", "3 đến 6 số"},
               {"888", "7 đến 9 số"},
               {"888", "10 đến 12 số"},
               {"8888", "13 đến 15 số"}};
  // The digits add up across the passes: 4, then 7, 10 and 14. 7 and 10 are the lowest lengths of
  // their ranges, so the switch is checked right at the boundary.
  for (const Case& c : cases) {
    d().type(QString::fromLatin1(c.typed));
    EXPECT_EQ(gallery::SceneDriver::findUnder(item(QStringLiteral("lengthDropDown")),
                                              QStringLiteral("selectedText"))
                  ->property("text")
                  .toString(),
              QString::fromUtf8(c.shown))
        << stepTwo()->tailNumber().toStdString();
  }
}

TEST_F(StepTwoScreenTest, TabsFilterTheTableAndTheRadioClearsTheSearch) {
  searchTail(QStringLiteral("8888"));
  // "8888" in 3-6: groups 4, 5 and 6.
  QList<QQuickItem*> tabs = {d().find(QStringLiteral("tab_0")), d().find(QStringLiteral("tab_1")),
                             d().find(QStringLiteral("tab_2"))};
  // The tabs are dereferenced from here on, so a missing one must end the test.
  ASSERT_FALSE(tabs.contains(nullptr));
  EXPECT_EQ(tabs[0]->property("caption").toString(), QStringLiteral("TK 4 ký tự"));
  EXPECT_TRUE(tabs[0]->property("chosen").toBool());
  EXPECT_FALSE(tabs[2]->property("chosen").toBool());
  for (const QString& n : shownNumbers()) EXPECT_EQ(n.size(), 4) << n.toStdString();
  // The loop above passes on an empty list, so it proves something only together with this check.
  EXPECT_FALSE(shownNumbers().isEmpty());

  d().tap(tabs[2]);  // "TK 6 ký tự"
  // Looked up again by name rather than through tabs[2], so the check does not depend on the row
  // keeping the same items after a tap.
  EXPECT_TRUE(d().find(QStringLiteral("tab_2"))->property("chosen").toBool());
  const QStringList six = shownNumbers();
  ASSERT_FALSE(six.isEmpty());
  for (const QString& n : six) EXPECT_EQ(n.size(), 6) << n.toStdString();

  // Going back to the phone number must undo the whole search: the typed digits, the tab row and
  // the table.
  d().tap(item(QStringLiteral("phoneRadio")));
  EXPECT_TRUE(radioSelected(QStringLiteral("phoneRadio")));
  EXPECT_EQ(prop(QStringLiteral("tailNumberField"), "text").toString(), QString());
  EXPECT_EQ(prop(QStringLiteral("lengthTabs"), "height").toDouble(), 0.0);
  EXPECT_EQ(d().find(QStringLiteral("accountList")), nullptr);
}

// A reply with every length group and chosen fee texts, in the service's format.
std::string scriptedSearchReply() {
  // Builds 13 groups, "vip3" to "vip15", each with two accounts of the group's length. For n = 3
  // these are "888" and "661". The reply is fixed and does not depend on the digits searched for.
  Json data = Json::object();
  for (int n = 3; n <= 15; ++n) {
    Json list = Json::array();
    list.push_back({{"account", std::string(size_t(n), '8')},
                    {"onlineFeeAmount", "0"},
                    {"offlineFeeAmount", "200000"},
                    {"feeCurrency", "VND"},
                    {"vatAmount", 0},
                    {"vipCode", "V"}});
    // The second row carries the awkward fees: a text that is no number, and an amount with a
    // fraction that has to round down.
    list.push_back({{"account", std::string(size_t(n - 1), '6') + "1"},
                    {"onlineFeeAmount", "Liên hệ"},
                    {"offlineFeeAmount", "1500000.4"},
                    {"feeCurrency", "VND"},
                    {"vatAmount", 0},
                    {"vipCode", "V"}});
    data["vip" + std::to_string(n)] = list;
  }
  return Json{{"status", "SUCCESS"}, {"code", "00"},     {"message", ""},
              {"path", kSearch},     {"requestId", "r"}, {"data", data}}
      .dump();
}

// A finger dragging across `item` from `from` to `to` (item coordinates), slowly enough that
// the row follows the finger and does not fling on.
void drag(gallery::SceneDriver& d, QQuickItem* item, QPointF from, QPointF to) {
  QQuickWindow& window = d.window();
  ulong time = 1000;
  // Maps the item point to the scene for each event. Qt expects a move to name no button of its
  // own while `buttons` still holds the left one; a release names the left button with `buttons`
  // empty.
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const QPointF scene = item->mapToScene(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, scene, scene, window.mapToGlobal(scene.toPoint()), button, buttons,
                      Qt::NoModifier);
    // The speed of a flick is worked out from these stamps, so the pauses below are simulated and
    // cost no real time.
    event.setTimestamp(time);
    QGuiApplication::sendEvent(&window, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  constexpr int kSteps = 12;
  // The last step, i = 12, lands exactly on `to`. The steps between make it a gradual drag rather
  // than one jump.
  for (int i = 1; i <= kSteps; ++i) {
    time += 16;
    send(QEvent::MouseMove, from + (to - from) * i / kSteps, Qt::LeftButton);
  }
  time += 500;  // held still before lifting: no fling
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  d.settle(50);
  d.layOut();
}

// Thirteen tabs are wider than 390: the row is cut at its edge, a fade says there is more on
// that side, and a drag brings the last tab in whole, its text not shortened.
TEST_F(StepTwoScreenTest, WideTabRowFadesAtItsCutEdgeAndScrollsToTheLastTab) {
  // The reply has to be scripted before the search, since the search is what sends the request.
  script("POST", kSearch, 200, scriptedSearchReply());
  searchTail(QStringLiteral("888"));
  ASSERT_EQ(stepTwo()->lstEKycStepTwoSelectButtonModel().size(), 13);
  QQuickItem* tabs = item(QStringLiteral("lengthTabs"));
  ASSERT_NE(tabs, nullptr);
  // Pixels are read from a grab of the window further down, so the row has to lie inside it.
  d().bringIntoView(tabs);
  // The parent check matters: a fade that is a child of the row itself stays at the edge, while
  // one inside the scrolled content would move away with the tabs.
  auto fadeShown = [&](const char* name) {
    QQuickItem* fade = gallery::SceneDriver::findUnder(tabs, QString::fromLatin1(name));
    return fade && fade->isVisible() && fade->parentItem() == tabs;
  };
  EXPECT_FALSE(fadeShown("tabsFadeLeft"));
  EXPECT_TRUE(fadeShown("tabsFadeRight"));
  // The fade is drawn: the grey border of the cut tab pales into white towards the edge.
  QQuickItem* cut = nullptr;
  double unfaded = 0;  // on the cut tab's straight top border, left of the fade (40 wide)
  // Finds the tab that crosses the right edge and starts far enough left to show unfaded border.
  // In a row 350 wide, its left must be below 299 and its right above 350. The loop stops at the
  // first match, so `unfaded` keeps that tab's value; a missing tab gives an empty box and never
  // matches.
  for (int i = 0; i <= 12 && !cut; ++i) {
    QQuickItem* tab = gallery::SceneDriver::findUnder(tabs, QStringLiteral("tab_%1").arg(i));
    const QRectF box = tab ? tab->mapRectToItem(tabs, QRectF(0, 0, tab->width(), tab->height()))
                           : QRectF();
    unfaded = box.left() + 10;
    if (unfaded < tabs->width() - 41 && box.right() > tabs->width()) cut = tab;
  }
  ASSERT_NE(cut, nullptr) << "no tab crosses the row's right edge";
  const QImage shot = d().grab();
  // Samples the height of the cut tab's top border. The scene point is used directly as a pixel,
  // which needs a grab with one pixel per scene unit.
  auto borderGrey = [&](double x) {
    const QPointF at = tabs->mapToScene(QPointF(x, cut->mapToItem(tabs, QPointF(0, 0)).y()));
    return qGray(shot.pixel(at.toPoint()));
  };
  EXPECT_LT(borderGrey(unfaded), 0xE8);
  EXPECT_GT(borderGrey(tabs->width() - 2), 0xF4);

  QQuickItem* last = gallery::SceneDriver::findUnder(tabs, QStringLiteral("tab_12"));
  ASSERT_NE(last, nullptr);
  // In the row's own coordinates the visible part runs from 0 to its width, whatever the scroll
  // position.
  auto lastInside = [&] {
    const QRectF box = last->mapRectToItem(tabs, QRectF(0, 0, last->width(), last->height()));
    return box.left() >= 0 && box.right() <= tabs->width();
  };
  EXPECT_FALSE(lastInside());
  // One drag moves the row by at most its width less 60, so several may be needed. The limit of 20
  // turns a row that does not scroll into a failure instead of an endless loop.
  for (int i = 0; i < 20 && !lastInside(); ++i)
    drag(d(), tabs, QPointF(tabs->width() - 30, tabs->height() / 2),
         QPointF(30, tabs->height() / 2));
  EXPECT_TRUE(lastInside()) << "contentX " << tabs->property("contentX").toDouble();
  EXPECT_TRUE(fadeShown("tabsFadeLeft"));
  EXPECT_FALSE(fadeShown("tabsFadeRight"));
  for (int i = 0; i <= 12; ++i) {
    QQuickItem* tab = gallery::SceneDriver::findUnder(tabs, QStringLiteral("tab_%1").arg(i));
    ASSERT_NE(tab, nullptr);
    // Relies on the label being the tab's first child.
    QQuickItem* label = tab->childItems().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->property("truncated").toBool()) << i;
    // The implicit width is what the text needs unshortened, so it must fit within the tab.
    EXPECT_LE(label->implicitWidth(), tab->width()) << i;
  }
}

TEST_F(StepTwoScreenTest, FeeTextsAndAWideTabRowThatScrolls) {
  script("POST", kSearch, 200, scriptedSearchReply());
  searchTail(QStringLiteral("888"));
  ASSERT_EQ(stepTwo()->lstEKycStepTwoSelectButtonModel().size(), 13);
  QQuickItem* tabs = item(QStringLiteral("lengthTabs"));
  EXPECT_GT(tabs->property("contentWidth").toDouble(), tabs->width());
  EXPECT_TRUE(tabs->property("interactive").toBool());

  const QList<QQuickItem*> fees = d().findAll(QStringLiteral("feeText"));
  const QList<QQuickItem*> listFees = d().findAll(QStringLiteral("listFeeText"));
  // Only the first tab's group is listed, the three-digit one, hence two rows. Their order follows
  // the reply.
  ASSERT_EQ(fees.size(), 2);
  ASSERT_EQ(listFees.size(), 2);
  EXPECT_EQ(fees[0]->property("text").toString(), QStringLiteral("Miễn phí"));
  EXPECT_EQ(listFees[0]->property("text").toString(), QStringLiteral("200 000 VND"));
  EXPECT_TRUE(listFees[0]->property("font").value<QFont>().strikeOut());
  // A smaller y is higher on screen: the fee to pay stands above the struck-out list fee.
  EXPECT_LT(fees[0]->mapToScene({0, 0}).y(), listFees[0]->mapToScene({0, 0}).y());
  // Not a number: shown as it came.
  EXPECT_EQ(fees[1]->property("text").toString(), QStringLiteral("Liên hệ"));
  // "1500000.4" is rounded to a whole amount before its digits are grouped in threes.
  EXPECT_EQ(listFees[1]->property("text").toString(), QStringLiteral("1 500 000 VND"));
}

TEST_F(StepTwoScreenTest, WhileANumberIsHeldItsRowSpinsAndTheOthersArePale) {
  searchTail(QStringLiteral("868"));
  d().tap(item(QStringLiteral("tab_1")));  // four digits: several numbers
  const QStringList numbers = shownNumbers();
  ASSERT_GE(numbers.size(), 2);
  QQuickItem* first = item(QStringLiteral("choose_") + numbers[0]);
  QQuickItem* second = item(QStringLiteral("choose_") + numbers[1]);
  hold("POST", kSelect);  // the number's hold stays in flight while the rows are looked at
  d().tap(first);
  EXPECT_TRUE(first->property("isLoading").toBool());
  EXPECT_FALSE(second->property("isLoading").toBool());
  // The other row is disabled but does not spin; only the tapped one shows progress.
  EXPECT_FALSE(second->property("isEnable").toBool());
  d().tap(second);  // ignored
  release("POST", kSelect);
  // The selecting number becomes empty once the released reply has been handled, so requests and
  // route are read only after that.
  ASSERT_TRUE(d().waitFor([&] { return stepTwo()->selectingAccountNumber().isEmpty(); }));
  d().layOut();
  const auto holds = requestsTo(kSelect);
  // A single request proves that the second tap sent nothing, and the body check below proves that
  // it was the first number's.
  ASSERT_EQ(holds.size(), 1u);
  EXPECT_NE(holds[0].value("body", std::string()).find(numbers[0].toStdString()),
            std::string::npos);
  EXPECT_EQ(Navigator::instance().currentName(), QStringLiteral("EKycStepThree"));
}

TEST_F(StepTwoScreenTest, FeeSheetOverTheScreenWithFourAlternatingRows) {
  d().tap(item(QStringLiteral("feeDetailsLink")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("FeeDetailModal")));
  ASSERT_EQ(d().routeItems().size(), 2);  // step two stays drawn behind
  EXPECT_EQ(d().routeItems().first()->objectName(), QStringLiteral("stepTwoPage"));
  // Odd rows are white and even rows grey; the lookup after the loop shows that there is no fifth.
  for (int index = 1; index <= 4; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(colour(QStringLiteral("feeRow%1").arg(index)),
              index % 2 ? QColor(Qt::white) : QColor(0xFFF5F6F7u));
  }
  EXPECT_EQ(d().find(QStringLiteral("feeRow5")), nullptr);
  d().tap(item(QStringLiteral("feeSheetClose")));
  ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
}

// On a short phone the sheet is taller than the window: it scrolls, so the fee picture at its
// end can still be seen whole.
TEST_F(StepTwoScreenTest, FeeSheetReachesItsEndOnShortAndTallWindows) {
  QQuickWindow& window = d().window();
  const QSize original = window.size();
  // The same steps run on a tall and a short window, with the width unchanged.
  for (const int height : {844, 568}) {
    SCOPED_TRACE(height);
    window.resize(original.width(), height);
    d().tap(item(QStringLiteral("feeDetailsLink")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("FeeDetailModal")));
    // Scrolled to its end where it scrolls at all.
    if (QQuickItem* scroller = d().find(QStringLiteral("feeSheetScroller")))
      scroller->setProperty("contentY",
                            scroller->property("contentHeight").toDouble() - scroller->height());
    QQuickItem* picture = item(QStringLiteral("feePicture"));
    ASSERT_NE(picture, nullptr);
    // A picture without height would pass the bounds below without showing anything.
    ASSERT_GT(picture->height(), 0.0);
    // Scene coordinates include the scroll offset, so the bounds tell whether the picture lies
    // fully within the window.
    const QRectF shown = picture->mapRectToScene(QRectF(0, 0, picture->width(), picture->height()));
    EXPECT_GE(shown.top(), 0.0);
    EXPECT_LE(shown.bottom(), double(height));
    // The sheet is closed in each pass, so that the next one can open it again from step two.
    d().tap(item(QStringLiteral("feeSheetClose")));
    ASSERT_TRUE(d().waitForRoute(QStringLiteral("EKycStepTwo")));
  }
  window.resize(original);
}

// The two formatters differ only for "0", which is free as a fee but "0 VND" as a list fee. "0.0"
// is not free, so the free text hangs on the exact text and not on the value. "200000.6" rounds up
// to 200 001, and a minus sign stays outside the grouping. "1e400" is too large for a double and
// is kept as it came, like an empty or worded fee.
TEST(FeeText, FormatsNumbersAndKeepsOtherTextsAsTheyCame) {
  struct Case {
    const char* in;
    const char* fee;
    const char* listFee;
  } cases[] = {
      {"0", "Miễn phí", "0 VND"},
      {"1500000", "1 500 000 VND", "1 500 000 VND"},
      {"200000.6", "200 001 VND", "200 001 VND"},
      {"999", "999 VND", "999 VND"},
      {"-2000", "-2 000 VND", "-2 000 VND"},
      {"0.0", "0 VND", "0 VND"},
      {"Liên hệ", "Liên hệ", "Liên hệ"},
      {"", "", ""},
      {"1e400", "1e400", "1e400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StepTwoScreen::feeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.fee));
    EXPECT_EQ(StepTwoScreen::listFeeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.listFee));
  }
}

}  // namespace
}  // namespace ekyc::testing
