/*
 * Turns what the applicant does on the two step-four pages into writes on the controller's request
 * models, and gives the same models back to QML as properties. Opening a page records which one is
 * current and starts its load behind the overlay; until that load has ended with the lead present,
 * loaded() is false, submits are dropped and the getters that check it return their empty values.
 * The models are fetched from the controller on each call and may be null, in which case a choice
 * or edit is dropped. A write into a model is a plain field assignment that signals nothing, so
 * methods here emit changed() themselves when bindings must read again.
 */
#include "step_four/view/step_four_screen.h"

#include <QLocale>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <cmath>
#include <functional>

#include "apis/api_helper.h"
#include "components/ekyc_drop_down_button_model.h"
#include "flow.h"
#include "shell/run_context.h"
#include "helpers/event_helper.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

QString key(const char* text) { return QString::fromLatin1(text); }

// Runs `done` once the load is over, loaded or not, unless the screen went meanwhile.
QCoro::Task<> awaitLoad(QCoro::Task<> load, QPointer<QObject> screen, std::function<void()> done) {
  // The task, the guard and the callback are taken by value, so they live in the coroutine frame
  // while it is suspended; references would dangle once loadBehindOverlay() has returned.
  co_await std::move(load);
  // The QPointer turns null when the screen is destroyed, which keeps `done`, whose lambda holds a
  // raw `this`, from running on a dead object.
  if (screen) done();
}

int indexOfTag(const QString& value, const QStringList& tags) { return tags.indexOf(value); }

}  // namespace

StepFourScreen::StepFourScreen(QObject* parent) : QObject(parent) {
  // Every notification of the controller, whichever of its signals carries it.
  EKycStepFourNotifier* controller = four();
  const QMetaObject* meta = controller->metaObject();
  // Signal is connected to signal here: connecting a QMetaMethod found at run time needs a
  // QMetaMethod on the receiving side too, so the screen's own changed() is looked up by its
  // signature.
  const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
  // Several properties can share one notify signal. Remembering the method index connects each
  // signal once; otherwise a signal shared by three properties would raise changed() three times
  // per emission.
  QSet<int> connected;
  // Starting at propertyOffset() leaves out inherited properties such as objectName.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaMethod notify = meta->property(i).notifySignal();
    // A property declared without NOTIFY gives an invalid method, which cannot be connected.
    if (!notify.isValid() || connected.contains(notify.methodIndex())) continue;
    connected.insert(notify.methodIndex());
    connect(controller, notify, this, relay);
  }
}

EKycStepFourNotifier* StepFourScreen::four() const {
  // Looked up on each use instead of being stored. The connections made in the constructor,
  // however, stay with the controller that was current then.
  return RunContext::current().stepFour();
}

StepFourScreen::~StepFourScreen() {
  // A page closed while its lead loads takes its overlay along; the overlay of a newer page is
  // not touched by this one's late load.
  if (m_loadPending) LoadingOverlay::instance().hide();
}

void StepFourScreen::loadBehindOverlay(QCoro::Task<> load) {
  m_loadDone = false;
  // Both flags must be set before awaitLoad() is called. A QCoro task starts running at once, so a
  // load that is already over runs the callback inside this call, and setting the pending flag
  // afterwards would leave it raised with nothing left to lower it.
  m_loadPending = true;
  LoadingOverlay::instance().show();
  // The overlay goes once the load is over, loaded or not: a failed load leaves the continue
  // button inactive, and the back key (which the overlay blocks) still leads away.
  awaitLoad(std::move(load), this, [this] {
    m_loadPending = false;
    m_loadDone = true;
    LoadingOverlay::instance().hide();
    emit changed();
  });
}

bool StepFourScreen::loaded() const {
  // Two conditions have to meet: this screen's load has ended, and the controller holds the lead
  // of the current page. After a failed load the first is true and the second false, so the result
  // is false; before either open method has run, the page is None and the result is false as well.
  switch (m_page) {
    case Page::One:
      return m_loadDone && four()->isLoadedLeadInfo41();
    case Page::Two:
      return m_loadDone && four()->isLoadedLeadInfo42();
    case Page::None:
      break;
  }
  return false;
}

// ---- 4.1

int StepFourScreen::genderIndex() const {
  const FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!loaded() || !m) return -1;
  // The position in the list is the index: "0" gives 0, "1" gives 1, and another text, the empty
  // one included, gives -1, the same value as when nothing is loaded.
  return indexOfTag(q(m->gender), {QStringLiteral("0"), QStringLiteral("1")});
}

int StepFourScreen::usCitizenIndex() const {
  const FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!loaded() || !m) return -1;
  return m->isUSCitizen ? 1 : 0;
}

QVariantMap StepFourScreen::pointOne() const { return four()->fourPointOneRequest(); }
QVariantMap StepFourScreen::leadOne() const { return four()->leadInfo41Data(); }

void StepFourScreen::openPointOne() {
  // Set before the load starts, because loaded() uses the page to decide which of the controller's
  // two flags to ask.
  m_page = Page::One;
  loadBehindOverlay(four()->loadLeadInfo41());
}

void StepFourScreen::chooseGender(const QString& tag) {
  FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!m) return;
  m->gender = tag.toStdString();
  four()->clearErrorGender();
  emit changed();
}

void StepFourScreen::chooseUSCitizen(const QString& tag) {
  FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!m) return;
  // Only the exact text "false" means no; another tag, even an empty one, is stored as yes.
  m->isUSCitizen = tag != QLatin1String("false");
  emit changed();
}

void StepFourScreen::permanentChosen(const QString& level, const QString& code,
                                     const QString& name) {
  if (four()->choosePermanentAddress(level, code, name)) emit changed();
}

// Stores the text without changed(), so typing does not make the bindings read again at each key.
// The check for an empty street waits until permanentStreetLeft().
void StepFourScreen::permanentStreetEdited(const QString& text) {
  LeadInfoResponseModel41* lead = four()->leadInfoResponseModel41();
  if (!lead) return;
  // The submit reads the permanent street from the lead.
  lead->data.residentialAddress = text.toStdString();
}

void StepFourScreen::permanentStreetLeft() {
  const LeadInfoResponseModel41* lead = four()->leadInfoResponseModel41();
  if (!lead) return;
  // Sets or lowers the error in one call: an empty street passes true, a filled one false. It
  // judges the text permanentStreetEdited() stored last.
  four()->setResidentalFourPointOneAddressError(lead->data.residentialAddress.empty());
}

void StepFourScreen::currentChosen(const QString& level, const QString& code, const QString& name) {
  if (four()->chooseCurrentAddress(level, code, name)) emit changed();
}

void StepFourScreen::currentStreetEdited(const QString& text) {
  FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!m) return;
  m->currentAddress = text.toStdString();
}

void StepFourScreen::currentStreetLeft() {
  FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!m) return;
  four()->setCurrentFourPointOneAddressError(m->currentAddress.empty());
}

void StepFourScreen::toggleSameAddress() { four()->checkUsePermantAddressAsCurrentAddress(); }

void StepFourScreen::chooseUses(const QVariant& id) {
  bool ok = false;
  const int index = id.toInt(&ok);
  const QStringList& codes = EKycStepFourNotifier::usesCodes();
  // A null id must be refused explicitly, as it could otherwise convert to 0 and pick the first
  // purpose. The range check protects the list access below.
  if (!id.isValid() || id.isNull() || !ok || index < 0 || index >= codes.size()) return;
  FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!m) return;
  // The request carries the code while the controller keeps the position, so both have to be
  // written together.
  m->uses = codes[index].toStdString();
  four()->setSelectedUsesIndex(index);
}

void StepFourScreen::submitPointOne(int routeId) {
  // A tap is dropped while the lead is missing or the controller is busy, so a second tap cannot
  // send the form twice.
  if (!loaded() || four()->isLoading()) return;
  four()->submitFourPointOne(routeId);
}

void StepFourScreen::backFromPointOne() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK"));
  Navigator::instance().replace(flow::target(flow::Step::Liveness).name);
}

QVariantList StepFourScreen::usesEntries() {
  // Paired by position with usesCodes(): entry 2 here shows the code at index 2, and its id 2 is
  // what chooseUses() gets back. Reordering one list without the other would submit the wrong
  // purpose.
  const QStringList names = {QStringLiteral("Các mục đích khác phục vụ đời sống"),
                             QStringLiteral("Nhận lương"),
                             QStringLiteral("Thanh toán, chuyển tiền, kinh doanh trong nước"),
                             QStringLiteral("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"),
                             QStringLiteral("Quản lý dòng tiền")};
  QList<EKycDropDownButtonModel> entries;
  for (int i = 0; i < names.size(); ++i)
    entries.append({i, names[i], EKycStepFourNotifier::usesCodes().value(i)});
  return EKycDropDownButtonModel::toVariantList(entries);
}

// ---- 4.2

QVariantMap StepFourScreen::pointTwo() const { return four()->fourPointTwoRequest(); }
QString StepFourScreen::pointTwoText(const QString& key) const {
  return loaded() ? pointTwo().value(key).toString() : QString();
}

QVariantMap StepFourScreen::leadTwo() const { return four()->leadInfo42Data(); }

QString StepFourScreen::accountNumberText() const {
  const LeadInfoResponseModel* reply = four()->leadInfoResponseModel();
  if (!loaded() || !reply) return {};
  const auto& lead = reply->data;
  // Only a lead of type "SPECIAL" shows its account number; for the others the text says the
  // number will be sent to the registered phone.
  if (lead.type == "SPECIAL") return q(lead.accountNumber);
  return QStringLiteral("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký");
}

QString StepFourScreen::feeText() const {
  const LeadInfoResponseModel* reply = four()->leadInfoResponseModel();
  if (!loaded() || !reply) return {};
  const auto& lead = reply->data;
  return feeText(q(lead.onlineFeeAmount), q(lead.feeCurrency));
}

QString StepFourScreen::feeText(const QString& amount, const QString& currency) {
  // The comparison is on the text, before any rounding: "0" reads as free, while "0.4" goes on,
  // rounds to 0 and is shown as "0" with the currency.
  if (amount.isEmpty() || amount == QLatin1String("0")) return QStringLiteral("Miễn phí");
  bool ok = false;
  const double value = amount.trimmed().toDouble(&ok);
  QString digits = amount;
  if (ok && std::isfinite(value)) {
    // Halves round away from zero, so "1499999.5" becomes 1500000. "-0.4" becomes negative zero,
    // which compares equal to 0 and is replaced by plain 0 below.
    double rounded = std::round(value);
    if (rounded == 0) rounded = 0;  // no "-0"
    // A fixed locale makes the group separator a comma whatever the device's language, so the
    // replacement below can count on it: 1500000 gives "1,500,000", then "1 500 000".
    digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', 0);
    digits.replace(QLatin1Char(','), QLatin1Char(' '));
    digits.replace(QLatin1Char('.'), QLatin1Char(' '));
  }
  return digits + QLatin1Char(' ') + currency;
}

QString StepFourScreen::cardImageUrl(const QString& fileName) const {
  if (!m_isBaseUrlLoaded || fileName.isEmpty()) return {};
  // The parts are joined as they are and kCardImagePath has no leading slash, so the base URL has
  // to end with one.
  return m_baseUrl + key(kCardImagePath) + fileName;
}

QVariantList StepFourScreen::cards() const {
  QVariantList list;
  // The index is the card's position in the controller's list, the same number chooseCard() takes
  // and selectedCardIndex() returns.
  int index = 0;
  for (const EKycCard& card : four()->cards()) {
    QVariantList groups;
    for (const DescriptionNew& group : card.descriptionNew) {
      QStringList lines;
      for (const std::string& line : group.content) lines << q(line);
      groups.append(QVariantMap{{QStringLiteral("title"), q(group.title)},
                                {QStringLiteral("content"), lines}});
    }
    list.append(QVariantMap{{QStringLiteral("index"), index++},
                            {QStringLiteral("cardName"), q(card.title)},
                            {QStringLiteral("cardImage"), q(card.urlImg)},
                            {QStringLiteral("cardType"), q(card.cardType)},
                            {QStringLiteral("groups"), groups}});
  }
  return list;
}

int StepFourScreen::selectedCardIndex() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return -1;
  const std::string& chosen = m->cardRegister;
  const auto& all = four()->cards();
  // The choice is stored as a card type, not a position, so it is searched for again here. The
  // first card of that type wins, and -1 means that no card in the list matches.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].cardType == chosen) return static_cast<int>(i);
  return -1;
}

void StepFourScreen::openPointTwo() {
  // The base URL is set before changed() is emitted, so bindings that read again at that moment
  // can already build picture addresses.
  m_baseUrl = ApiHelper().getUrl();
  m_isBaseUrlLoaded = !m_baseUrl.isEmpty();
  m_page = Page::Two;
  emit changed();
  loadBehindOverlay(four()->loadLeadInfo42());
  // Requested alongside the lead. The overlay waits for the lead's load alone, so the cards may
  // arrive after it has gone.
  four()->getListCards();
}

void StepFourScreen::userNameEdited(const QString& text) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->userNameRegisterLumo = text.trimmed().toStdString();
}

void StepFourScreen::emailEdited(const QString& text) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->email = text.trimmed().toStdString();
}

void StepFourScreen::chooseOpenCard(int index) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  // Index 0 is the yes option, here and in chooseVirtualCard(); in chooseReceiveAt() it stands for
  // delivery at home.
  m->isRegisterCard = index == 0;
  four()->setOpenPrimeCard(index);
  four()->clearErrCardRegister();
  // With a single card on offer, yes picks it at once and no clears it. With several, the card
  // type is left to chooseCard().
  if (four()->cards().size() == 1)
    m->cardRegister = index == 0 ? four()->cards().front().cardType : std::string();
  emit changed();
}

void StepFourScreen::chooseCard(int index) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  // Checked while the index is still signed: -1 cast to size_t would become a huge position.
  if (index < 0 || index >= static_cast<int>(four()->cards().size())) return;
  m->cardRegister = four()->cards()[static_cast<std::size_t>(index)].cardType;
  emit changed();
}

void StepFourScreen::chooseVirtualCard(int index) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->isRegisterCardVirtual = index == 0;
  four()->setOpenVirtualCard(index);
  four()->clearErrorVirtualCard();
}

QVariantList StepFourScreen::questionEntries() {
  return EKycDropDownButtonModel::toVariantList(
      {{0, QStringLiteral("Họ và tên mẹ chủ thẻ"), QStringLiteral("SQM")},
       {1, QStringLiteral("Tên trường tiểu học của chủ thẻ"), QStringLiteral("SQS")}});
}

void StepFourScreen::chooseQuestion(const QVariant& id) {
  bool ok = false;
  const int index = id.toInt(&ok);
  if (id.isNull() || !ok || index < 0 || index > 1) return;
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  // The ids and codes repeat those of questionEntries(); a new question has to be added in both
  // places and the range check above widened.
  m->secretQuestion = index == 0 ? "SQM" : "SQS";
}

void StepFourScreen::answerEdited(const QString& text) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->answerQuestion = text.toStdString();  // untrimmed
}

void StepFourScreen::chooseReceiveAt(int index) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->isReceiveAtHome = index == 0;
  four()->setReceiveCardAt(index);
}

void StepFourScreen::homeChosen(const QString& level, const QString& code, const QString& name) {
  if (four()->chooseHomeAddress(level, code, name)) emit changed();
}

void StepFourScreen::homeStreetEdited(const QString& text) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->receiveAtHomeDetail = text.toStdString();
}

void StepFourScreen::homeStreetLeft() {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  four()->setIsReceiveAtCurrentAddressAddressError(m->receiveAtHomeDetail.empty());
}

void StepFourScreen::branchProvinceChosen(const QString& code, const QString& name) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->receiveCardBranchProvinceCode = code.toStdString();
  m->receiveCardBranchProvince = name.toStdString();
  // District and branch belong to a province, so a new province empties both, and the form cannot
  // pair it with a branch chosen earlier elsewhere.
  m->receiveCardBranchDistrict.clear();
  m->receiveCardBranchDistrictCode.clear();
  m->receiveCardBranchCode.clear();
  m->receiveCardBranchName.clear();
  m->receiveCardBranchAddress.clear();
}

void StepFourScreen::branchDistrictChosen(const QString& code, const QString& name) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  m->receiveCardBranchDistrictCode = code.toStdString();
  m->receiveCardBranchDistrict = name.toStdString();
  // One level down, only the branch is emptied; the province stays.
  m->receiveCardBranchCode.clear();
  m->receiveCardBranchName.clear();
  m->receiveCardBranchAddress.clear();
}

void StepFourScreen::branchChosen(const QString& code, const QString& address,
                                  const QString& name) {
  FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return;
  // The address comes before the name in the parameter list. All three are strings, so the
  // compiler would not notice a caller that swaps them.
  m->receiveCardBranchCode = code.toStdString();
  m->receiveCardBranchAddress = address.toStdString();
  m->receiveCardBranchName = name.toStdString();
  four()->clearErrorReceiveCardBrannchCode();
}

void StepFourScreen::daoEdited(const QString& text) { four()->setDaoNumber(text); }

void StepFourScreen::daoLeft() {
  // The lookup runs later, when the controller may already be gone; the guarded pointer then makes
  // it do nothing.
  QPointer<EKycStepFourNotifier> controller(four());
  m_debouncer.run([controller] {
    if (controller) controller->getDAO();
  });
}

void StepFourScreen::submitPointTwo(int routeId) {
  if (!loaded() || four()->isLoading()) return;
  four()->submitFourPointTwo(routeId);
}

void StepFourScreen::backFromPointTwo() {
  EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VAS_BACK"));
  // Leads back to the personal information page, whereas the back arrow of 4.1 leads to liveness.
  Navigator::instance().replace(flow::target(flow::Step::PersonalInfo).name);
}

}  // namespace ekyc
