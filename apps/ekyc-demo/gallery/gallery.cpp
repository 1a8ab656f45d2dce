/*
 * Walks the whole flow once, from step one through the OTP, account choice and step three to step
 * four, and takes a picture of each state. Run drives the screens through SceneDriver, reads the
 * notifiers to decide whether a state was reached, and hands the answer to shot, which checks,
 * saves and counts failures. Each part starts from the screen the one before it left, so the order
 * of the calls matters. Answers that must be caught in flight or replaced are arranged through the
 * sandbox's control calls before the action that sends the request. Time on the module's clock is
 * moved by hand.
 */
#include "gallery.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "apis/api_settings.h"
#include "shell/run_context.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "gallery_step_three.h"
#include "helpers/clock.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "page_walker.h"
#include "scene_driver.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace ekyc::gallery {

namespace {

// Sandbox test values (docs/sandbox.md).
const QString kId = QStringLiteral("001099000001");
const QString kPhoneLead01 = QStringLiteral("0900000001");
const QString kPhoneLead02 = QStringLiteral("0900000002");
const QString kPhoneLead09 = QStringLiteral("0900000009");
const QString kRightOtp = QStringLiteral("123456");
const QString kWrongOtp = QStringLiteral("000000");
const QString kTail = QStringLiteral("888");
const char* const kSelectPath = "/user-api/lead-auth/private/api/select/special-account";
const char* const kGetLeadPath = "/user-api/lead-auth/private/api/get-lead";
const char* const kCardsPath = "/user-api/lead-auth/private/api/cardInfo";

// One pass over the states. It keeps references to the window's clock and a single failure count,
// which step three also feeds through the callback it is given.
class Run {
 public:
  Run(QQuickWindow& window, QString dir, ManualClock& clock)
      : d(window), m_dir(std::move(dir)), m_clock(clock) {}

  // A state that was not reached counts as a failure and leaves no picture, so an image of the
  // wrong screen is never stored under its name. Findings of the walk also count, but the picture
  // is still saved, since it shows what was found.
  void shot(const QString& name, bool reached) {
    if (!reached) {
      fail(name, QStringLiteral("state not reached"));
      return;
    }
    // The walk looks at the state as it is written.
    d.layOut();
    const QList<WalkFinding> findings =
        walkItems(d.window().contentItem(), QSizeF(d.window().size()));
    for (const WalkFinding& finding : findings)
      std::fprintf(stdout, "%s\n", findingLine(name, finding).toUtf8().constData());
    std::fprintf(stdout, "WALK %s findings=%d\n", qPrintable(name), int(findings.size()));
    if (!findings.isEmpty())
      fail(name, QStringLiteral("%1 clipped or cut-off items").arg(findings.size()));
    if (!d.save(m_dir, name)) {
      fail(name,
           QStringLiteral("cannot write ") + QDir(m_dir).filePath(name + QStringLiteral(".png")));
      return;
    }
    std::fprintf(stdout, "GALLERY %s\n",
                 qPrintable(QDir(m_dir).filePath(name + QStringLiteral(".png"))));
    // Flushed after each state, so that a reader of the output can follow the run while it goes
    // on.
    std::fflush(stdout);
  }
  void fail(const QString& name, const QString& why) {
    ++m_failures;
    std::fprintf(stderr, "gallery: %s: %s\n", qPrintable(name), qPrintable(why));
  }

  // Types into a field of the step-one screen after removing what it held.
  void fill(const QString& field, const QString& text) {
    // The named item is a wrapper; taps and typing go to the inner item that its "fieldItem"
    // property gives. The old text must go first, or the new digits would be added to it.
    QQuickItem* input = inputOf(field);
    d.tap(input);
    d.clearFocused();
    d.type(text);
  }
  QQuickItem* inputOf(const QString& field) {
    QQuickItem* f = d.find(field);
    return f ? qvariant_cast<QQuickItem*>(f->property("fieldItem")) : nullptr;
  }
  // Scrolls the step-two page so that item `name` stands `y` below the window's top (as far
  // as the page can scroll); the page's top for y 0 and the page itself.
  void scrollTo(const QString& name, double y) {
    QQuickItem* scroller = d.find(QStringLiteral("stepTwoScroller"));
    QQuickItem* target = d.find(name);
    if (!scroller || !target) return;
    // Positions are read right after this, so pending layout has to be done first; the call at the
    // end applies the new scroll position before anyone taps or shoots.
    d.layOut();
    auto* content = qvariant_cast<QQuickItem*>(scroller->property("contentItem"));
    // The position is measured inside the scrolled content, so it does not depend on where the
    // page stands now. An item at 900 with y 330 asks for contentY 570.
    const double inContent =
        name == QLatin1String("stepTwoPage") ? 0 : target->mapToItem(content, QPointF(0, 0)).y();
    // The furthest the page can scroll. With content 1200 high in a view of 800 this is 400, so a
    // wish for 570 ends at 400 and the item stands lower than asked. Content shorter than the view
    // gives 0.
    const double most =
        std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height());
    scroller->setProperty("contentY", std::clamp(inContent - y, 0.0, most));
    d.layOut();
  }
  bool toastShown() {
    // The helper's flag is awaited first and the route second, so a true result means that the
    // toast is also the screen on top.
    return d.waitFor([] { return ToastHelper::isShowing(); }, 10000) &&
           d.waitForRoute(QString::fromLatin1(ToastHelper::kRouteName));
  }
  void waitToastGone() {
    // The toast's time runs on the manual clock, so it would not end by waiting alone: the clock
    // is moved by the full duration, and then the flag is awaited.
    m_clock.advance(ToastHelper::kDurationMs);
    d.waitFor([] { return !ToastHelper::isShowing(); }, 5000);
    d.settle(50);
  }
  void typeOtp(const QString& digits) {
    d.tap(d.find(QStringLiteral("otpBox1")));
    d.type(digits);
  }
  void clearOtp() {
    // Each box is tapped on its own. End puts the cursor behind the digit, where Backspace can
    // remove it.
    for (int box = 6; box >= 1; --box) {
      d.tap(d.find(QStringLiteral("otpBox%1").arg(box)));
      d.key(Qt::Key_End);
      d.key(Qt::Key_Backspace);
    }
    d.settle();
  }

  // The sandbox's control API ("hold", "release") for the next request to a path; false when
  // the service does not answer 200 (e.g. a service that is not the sandbox).
  bool control(const char* call, const char* path, const char* method = "POST") {
    // The sandbox tells requests apart by method and path together, so a GET path must be passed
    // with "GET": the default here is POST.
    const QJsonObject body{{QStringLiteral("method"), QString::fromLatin1(method)},
                           {QStringLiteral("path"), QString::fromLatin1(path)}};
    return sandboxControl(d, m_network, QString::fromLatin1(call), body);
  }
  // The next answer of a path, scripted ("script").
  bool scriptReply(const char* method, const char* path, const QJsonObject& reply) {
    // The reply travels as text inside the body member, not as a nested object. With "times" at 1
    // it serves a single request, so each scripted page load needs its own call.
    const QJsonObject body{
        {QStringLiteral("method"), QString::fromLatin1(method)},
        {QStringLiteral("path"), QString::fromLatin1(path)},
        {QStringLiteral("status"), 200},
        {QStringLiteral("headers"),
         QJsonObject{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}},
        {QStringLiteral("body"), QString::fromUtf8(QJsonDocument(reply).toJson())},
        {QStringLiteral("drop"), false},
        {QStringLiteral("times"), 1}};
    return sandboxControl(d, m_network, QStringLiteral("script"), body);
  }

  // Scrolls the top page's scroller so that `name` stands `y` below the window's top.
  void reveal(const QString& name, double y = 120) {
    QQuickItem* target = d.find(name);
    if (!target) return;
    d.layOut();
    // Climbs from the item to the nearest scrolling ancestor and moves only that one. An item
    // without such an ancestor stays where it is. The test goes by class name, because Qt keeps
    // the header of QQuickFlickable private.
    for (QQuickItem* up = target->parentItem(); up; up = up->parentItem()) {
      if (!up->inherits("QQuickFlickable")) continue;
      auto* content = qvariant_cast<QQuickItem*>(up->property("contentItem"));
      const double at = target->mapToItem(content, QPointF(0, 0)).y();
      const double most = std::max(0.0, up->property("contentHeight").toDouble() - up->height());
      // Clamped at both ends as in scrollTo: an item at 50 with y 120 would ask for -70 and gets
      // 0.
      up->setProperty("contentY", std::clamp(at - y, 0.0, most));
      d.layOut();
      return;
    }
  }
  void tapOn(const QString& name) {
    // Brings the item into the window first, as a tap is made at a place on the screen. The item
    // is then looked up again for the tap itself.
    reveal(name, 300);
    d.tap(d.find(name));
    d.settle(20);
  }
  bool pageLoaded(const QString& page) {
    // The page is looked up anew at every poll, because it may not exist yet when the waiting
    // starts, and after a replace the old one may still be going away.
    return d.waitFor([this, page] {
      QQuickItem* p = d.find(page);
      return p && p->property("loaded").toBool();
    });
  }

  // Step four: 4.1 loading, filled, with the current-address picker, the searchable list, the
  // gender message; 4.2 with one card, several, the virtual card, home delivery, the LUMO
  // detail, the choose-card dialog and field errors.
  void stepFour() {
    Navigator& nav = Navigator::instance();
    const QString one = QStringLiteral("EKycStepFourPointOne");
    const QString two = QStringLiteral("EKycStepFourPointTwo");
    // The hold must be in place before the push, since the page asks for the lead as it opens.
    // While the answer is held back the loading overlay stays up long enough to be shot.
    const bool held = control("hold", kGetLeadPath, "GET");
    nav.push(one);  // as the liveness screen does once the video is accepted
    d.waitForRoute(one);
    d.settle(100);
    // Both parts are needed: without a held answer the overlay could vanish before the picture, so
    // a service that refuses the hold fails this state.
    shot(QStringLiteral("four_one_loading"), held && overlayShown());
    control("release", kGetLeadPath, "GET");
    const bool filled = pageLoaded(QStringLiteral("stepFourPointOnePage"));
    d.settle(200);
    shot(QStringLiteral("four_one_filled"), filled);

    tapOn(QStringLiteral("sameAddressBox"));
    // The tap scrolled the box to 300; it is moved up to 80 here to leave room below it for the
    // address fields that the tap brought out.
    reveal(QStringLiteral("sameAddressBox"), 80);
    shot(QStringLiteral("four_one_current_address"),
         d.find(QStringLiteral("currentCity")) != nullptr);

    tapOn(QStringLiteral("currentCity"));
    const bool list = d.waitForRoute(QStringLiteral("EKycSearchableList"));
    d.typeInto(d.find(QStringLiteral("searchField")), QStringLiteral("ha noi"));
    d.settle(100);
    // The state counts only when the filter leaves exactly one entry, for a name typed without its
    // accents.
    shot(QStringLiteral("searchable_list_ha_noi"),
         list && d.findAll(QStringLiteral("entryName")).size() == 1);
    d.tap(d.find(QStringLiteral("searchableListBack")));
    d.waitForRoute(one);

    // A lead without a gender: the row shows nothing and the submit asks for it.
    scriptReply("GET", kGetLeadPath, leadWithoutGender());
    // Replacing the route builds the page again, and with it a new request that takes the scripted
    // lead. The script has to be set before this line.
    nav.replace(one);
    d.waitForRoute(one);
    pageLoaded(QStringLiteral("stepFourPointOnePage"));
    tapOn(QStringLiteral("continueButton"));
    // The toast is awaited before the page is scrolled to the row, and it stays up for the picture
    // because the clock stands still.
    const bool toast = toastShown();
    reveal(QStringLiteral("genderRow"), 200);
    d.settle(100);
    // Reached only when the toast and the message in the row are there together.
    shot(QStringLiteral("four_one_gender_toast"), toast && d.find(QStringLiteral("genderError")));
    m_clock.advance(1200);
    waitToastGone();

    // Several card offers (this applicant's), then one (a scripted offer list).
    nav.push(two);
    d.waitForRoute(two);
    // A loaded page is not enough: the offers come from their own request, so one known card of
    // the applicant's list is awaited as well.
    const bool several = pageLoaded(QStringLiteral("stepFourPointTwoPage")) && d.waitFor([this] {
      return d.find(QStringLiteral("card_PLATINUM_DEBIT"));
    });
    d.settle(300);
    reveal(QStringLiteral("openCardRow"), 60);
    shot(QStringLiteral("four_two_several_cards"), several);

    // The rows below depend on the choices made so far: the virtual card row is looked for after
    // "yes", and the home address fields after "receive at home".
    tapOn(QStringLiteral("openCardYes"));
    reveal(QStringLiteral("openVirtualCard"), 60);
    shot(QStringLiteral("four_two_virtual_card"),
         d.find(QStringLiteral("openVirtualCard")) != nullptr);

    tapOn(QStringLiteral("receiveAtHome"));
    reveal(QStringLiteral("receiveAtRow"), 60);
    shot(QStringLiteral("four_two_home_delivery"), d.find(QStringLiteral("homeCity")) != nullptr);

    tapOn(QStringLiteral("lumoDetailButton"));
    reveal(QStringLiteral("lumoDetailButton"), 60);
    shot(QStringLiteral("four_two_lumo_detail"), d.find(QStringLiteral("lumoDetail")) != nullptr);
    tapOn(QStringLiteral("lumoDetailButton"));

    // No e-mail: the messages in place (and the toast, let go).
    QQuickItem* email = d.find(QStringLiteral("emailField"));
    // The field is emptied through its inner item, as fill does on step one, and nothing is typed
    // back, so the submit below finds no address.
    if (email) {
      reveal(QStringLiteral("emailField"), 300);
      d.tap(qvariant_cast<QQuickItem*>(email->property("fieldItem")));
      d.clearFocused(40);
    }
    tapOn(QStringLiteral("continueButton"));
    m_clock.advance(1200);
    waitToastGone();
    reveal(QStringLiteral("emailField"), 200);
    // Judged by the notifier's own error text and not by the picture, so it holds in any language.
    shot(QStringLiteral("four_two_field_errors"),
         !RunContext::current().stepFour()->emailError().isEmpty());
    // The dialog the submit opens when a card is wanted and none of several is chosen (the
    // offers' arrival picks the first one, so it is opened here the way the submit does).
    RunContext::current().stepFour()->_showDialogChooseCard(0);
    const bool dialog = d.waitForRoute(QStringLiteral("alert_dialog_choose_card"));
    d.settle(100);
    shot(QStringLiteral("four_two_choose_card_dialog"), dialog);
    // The button may lie below the visible part of a dialog that scrolls, so it is brought into
    // view before the tap.
    d.bringIntoView(d.find(QStringLiteral("dialogButton0")));
    d.tap(d.find(QStringLiteral("dialogButton0")));
    d.waitForRoute(two);

    // Same order as for the lead without a gender: the offer is scripted first, then the page is
    // built again to fetch it. The wait for "singleCard" shows that the layout for one offer is in
    // use.
    scriptReply("GET", kCardsPath, oneCardOffer());
    nav.replace(two);
    d.waitForRoute(two);
    const bool single = pageLoaded(QStringLiteral("stepFourPointTwoPage")) &&
                        d.waitFor([this] { return d.find(QStringLiteral("singleCard")); });
    d.settle(300);
    reveal(QStringLiteral("openCardRow"), 60);
    shot(QStringLiteral("four_two_one_card"), single);
  }
  static bool overlayShown() { return LoadingOverlay::instance().isVisible(); }
  static QJsonObject leadWithoutGender() {
    // Among the data members only the gender is empty; the address and the purpose are filled, so
    // the missing gender is what this lead adds to the form's complaints.
    return {
        {QStringLiteral("status"), QStringLiteral("SUCCESS")},
        {QStringLiteral("code"), QStringLiteral("LEAD-01")},
        {QStringLiteral("message"), QString()},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("gender"), QString()},
                     {QStringLiteral("residentialProvince"), QStringLiteral("Thành phố Hà Nội")},
                     {QStringLiteral("residentialProvinceCode"), QStringLiteral("01")},
                     {QStringLiteral("residentialDistrict"), QStringLiteral("Quận Ba Đình")},
                     {QStringLiteral("residentialDistrictCode"), QStringLiteral("001")},
                     {QStringLiteral("residentialWard"), QStringLiteral("Phường Phúc Xá")},
                     {QStringLiteral("residentialWardCode"), QStringLiteral("00101")},
                     {QStringLiteral("residentialAddress"), QStringLiteral("12 Phó Đức Chính")},
                     {QStringLiteral("isUseCurAddress"), true},
                     {QStringLiteral("uses"), QStringLiteral("SALARY")}}}};
  }
  static QJsonObject oneCardOffer() {
    // A full offer list cut down to one entry. It has the same envelope as a real answer, with the
    // card inside data.cards, because the page reads it through its normal request.
    const QJsonObject card{
        {QStringLiteral("cardType"), QStringLiteral("LUMO_DEBIT")},
        {QStringLiteral("title"), QStringLiteral("Thẻ ghi nợ quốc tế Halvora LUMO")},
        {QStringLiteral("urlImg"), QStringLiteral("card_lumo.png")},
        {QStringLiteral("descriptionNew"),
         QJsonArray{QJsonObject{
             {QStringLiteral("title"), QStringLiteral("Tiện ích")},
             {QStringLiteral("content"),
              QJsonArray{QStringLiteral("Hoàn tiền 0,3% cho mọi giao dịch"),
                         QStringLiteral("Rút tiền miễn phí tại mọi ATM của Halvora")}}}}},
        {QStringLiteral("description"), QJsonArray{}}};
    return {{QStringLiteral("status"), QStringLiteral("SUCCESS")},
            {QStringLiteral("code"), QStringLiteral("00")},
            {QStringLiteral("message"), QString()},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("cards"), QJsonArray{card}}}}};
  }

  // Runs every state in the order of stateNames and returns the failure count, 0 when all went
  // well. A failed state does not stop the walk; later ones are still tried from wherever the flow
  // stands.
  int exec() {
    // The demo points "dev" at its sandbox once that is listening.
    if (!d.waitFor(
            [] {
              // The two addresses are equal until another one is set for "dev", so a difference
              // means that the service is known. If that does not happen in time, the walk goes on
              // and the message alone tells of it.
              return ApiSettings::baseUrl(ServiceEnv::Dev) !=
                     ApiSettings::buildBaseUrl(ServiceEnv::Dev);
            },
            15000))
      std::fprintf(stderr, "gallery: the service is still the build's own; going on with it\n");
    Navigator& nav = Navigator::instance();
    const QString stepOne = QStringLiteral("step_one/EKycStepOne");
    // The walk may start on any screen: deeper routes are dropped first, and step one is pushed
    // only when it is not already the one on top.
    if (nav.depth() > 1) nav.popUntilFirst();
    if (nav.currentName() != stepOne) nav.push(stepOne);
    d.waitForRoute(stepOne);
    d.window().requestActivate();
    d.settle(300);
    shot(QStringLiteral("step_one_empty"), d.find(QStringLiteral("stepOnePage")) != nullptr);

    // Both values are too short on purpose, so the submit stays on this screen and shows its
    // messages.
    fill(QStringLiteral("phoneField"), QStringLiteral("0123"));
    fill(QStringLiteral("idField"), QStringLiteral("12345"));
    d.tap(d.find(QStringLiteral("continueButton")));
    d.settle(50);
    shot(QStringLiteral("step_one_field_errors"),
         !RunContext::current().stepOne()->phoneNumberError().isEmpty());

    fill(QStringLiteral("phoneField"), kPhoneLead02);
    fill(QStringLiteral("idField"), kId);
    d.tap(d.find(QStringLiteral("continueButton")));
    const QString lead02 = QString::fromLatin1(EKycStepOneNotifier::kLead02Dialog);
    const bool dialog = d.waitForRoute(lead02);
    d.settle(100);
    shot(QStringLiteral("step_one_lead02_dialog"), dialog);
    // "Tiếp tục sử dụng SĐT cũ": stays on step one (below the fold of a dialog that scrolls).
    d.bringIntoView(d.find(QStringLiteral("dialogButton1")));
    d.tap(d.find(QStringLiteral("dialogButton1")));
    d.waitForRoute(stepOne);

    // Only the phone number changes from here on; the ID typed above is not entered again. The
    // number decides which answer the lead request gets, and so which screen follows.
    fill(QStringLiteral("phoneField"), kPhoneLead01);
    d.tap(d.find(QStringLiteral("continueButton")));
    bool otp = d.waitForRoute(QStringLiteral("EKycOtp"));
    d.settle(200);
    shot(QStringLiteral("otp_lead01"), otp);
    d.tap(d.find(QStringLiteral("otpBack")));
    d.waitForRoute(stepOne);

    fill(QStringLiteral("phoneField"), kPhoneLead09);
    d.tap(d.find(QStringLiteral("continueButton")));
    otp = d.waitForRoute(QStringLiteral("EKycOtp"));
    d.settle(200);
    shot(QStringLiteral("otp_lead09"), otp);

    // The full code is shot before it is sent, then the same digits serve for the refusal.
    typeOtp(kWrongOtp);
    shot(QStringLiteral("otp_six_digits"), RunContext::current().otp()->isOtpComplete());
    d.tap(d.find(QStringLiteral("otpContinue")));
    const bool toast = toastShown();
    d.settle(100);
    shot(QStringLiteral("otp_wrong_toast"), toast);
    waitToastGone();

    // The boxes still have to be emptied before the right code, as typeOtp only adds digits from
    // the first box on.
    clearOtp();
    typeOtp(kRightOtp);
    d.tap(d.find(QStringLiteral("otpContinue")));
    const bool two = d.waitForRoute(QStringLiteral("EKycStepTwo"));
    d.settle(300);
    shot(QStringLiteral("step_two_initial"), two);

    QQuickItem* tail = d.find(QStringLiteral("tailNumberField"));
    d.typeInto(tail, kTail);
    d.tap(d.find(QStringLiteral("searchButton")));
    EKycStepTwoNotifier* stepTwo = RunContext::current().stepTwo();
    // Both conditions are needed: "not loading" also holds before a search has begun, and an empty
    // list is no result to show.
    const bool results = d.waitFor([stepTwo] {
      return !stepTwo->isLoading() && !stepTwo->lstEKycAccountListModel().isEmpty();
    });
    d.settle(100);
    // The group of four digits: a free number, a paid one and one free online only.
    d.tap(d.find(QStringLiteral("tab_1")));
    scrollTo(QStringLiteral("lengthTabs"), 330);
    shot(QStringLiteral("step_two_tail_results"),
         results && stepTwo->selectedEKycStepTwoSelectButtonIndex() == 1);

    // The page was scrolled down for the results, so it goes back to the top, where the fee link
    // can be tapped.
    scrollTo(QStringLiteral("stepTwoPage"), 0);
    d.tap(d.find(QStringLiteral("feeDetailsLink")));
    const bool sheet = d.waitForRoute(QStringLiteral("FeeDetailModal"));
    d.settle(200);
    shot(QStringLiteral("step_two_fee_sheet"), sheet);
    d.tap(d.find(QStringLiteral("feeSheetClose")));
    d.waitForRoute(QStringLiteral("EKycStepTwo"));

    scrollTo(QStringLiteral("lengthTabs"), 330);
    QQuickItem* choose = nullptr;
    // Takes the first row whose length matches the chosen tab, since rows of other lengths are in
    // the same list but belong to other tabs. The button carries the number in its name, "choose_"
    // plus the digits.
    for (const auto& row : stepTwo->lstEKycAccountListModel()) {
      if (row.accountLength == stepTwo->getCurrentSelectedAccountLength()) {
        choose = d.find(QStringLiteral("choose_") + QString::fromStdString(row.accountNumber));
        break;
      }
    }
    // The number's hold is held by the sandbox while the row shows its spinner and the others
    // are pale.
    const bool held = control("hold", kSelectPath);
    d.tap(choose);
    shot(QStringLiteral("step_two_holding"), held && !stepTwo->selectingAccountNumber().isEmpty());
    control("release", kSelectPath);
    // After the release the notifier clears the number once the answer has been handled; step
    // three must not start before that.
    d.waitFor([stepTwo] { return stepTwo->selectingAccountNumber().isEmpty(); });
    d.settle(300);
    // Step three uses the same driver, network manager and clock. Its pictures come back through
    // the lambda to shot, so its failures are in the count returned below.
    stepThreeStates(d, m_network, m_clock,
                    [this](const QString& name, bool reached) { shot(name, reached); });
    stepFour();
    return m_failures;
  }

 private:
  SceneDriver d;
  QNetworkAccessManager m_network;
  QString m_dir;
  // Owned by the caller and shared with the module: moving it here moves the module's time.
  ManualClock& m_clock;
  int m_failures = 0;
};

}  // namespace

// Kept by hand beside the shot calls: 11 names up to the account choice, those of step three, then
// 12 for step four. A state that is added, renamed or moved in the walk has to be changed here
// too.
QStringList stateNames() {
  return QStringList{QStringLiteral("step_one_empty"),
                     QStringLiteral("step_one_field_errors"),
                     QStringLiteral("step_one_lead02_dialog"),
                     QStringLiteral("otp_lead01"),
                     QStringLiteral("otp_lead09"),
                     QStringLiteral("otp_six_digits"),
                     QStringLiteral("otp_wrong_toast"),
                     QStringLiteral("step_two_initial"),
                     QStringLiteral("step_two_tail_results"),
                     QStringLiteral("step_two_fee_sheet"),
                     QStringLiteral("step_two_holding")} +
         stepThreeStateNames() +
         QStringList{QStringLiteral("four_one_loading"),
                     QStringLiteral("four_one_filled"),
                     QStringLiteral("four_one_current_address"),
                     QStringLiteral("searchable_list_ha_noi"),
                     QStringLiteral("four_one_gender_toast"),
                     QStringLiteral("four_two_several_cards"),
                     QStringLiteral("four_two_virtual_card"),
                     QStringLiteral("four_two_home_delivery"),
                     QStringLiteral("four_two_lumo_detail"),
                     QStringLiteral("four_two_field_errors"),
                     QStringLiteral("four_two_choose_card_dialog"),
                     QStringLiteral("four_two_one_card")};
}

// Blocks until the walk has ended; the window and the clock are only borrowed for that time.
int runGallery(QQuickWindow& window, const QString& dir, ManualClock& clock) {
  Run run(window, dir, clock);
  return run.exec();
}

}  // namespace ekyc::gallery
