/*
 * Shows the services form, the lead and the card offers held by the shared step-four notifier, and
 * forwards what the user does to it. The screen itself keeps just the base URL for card pictures
 * and the debouncer for the staff-code lookup. open() clears old messages, fetches the base URL
 * and then starts two loads: the lead, which holds the page behind the overlay, and the card
 * offers, which announce themselves separately. Edits return through servicesChanged as
 * formChanged, upon which the page reads the getters again.
 */
#include "step_four/view/services_screen.h"

#include <QLocale>
#include <QPointer>
#include <cmath>

#include "apis/api_helper.h"
#include "apis/models/address.h"
#include "components/ekyc_drop_down_button_model.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// Shared by both step-four screens. The values are filled in by position, so their order must
// match the fields of AddressView: province, district, ward, street.
AddressView AddressView::of(const Address& a) {
  return {q(a.provinceCode), q(a.districtCode), q(a.wardCode), q(a.street)};
}

ServicesScreen::ServicesScreen(QObject* parent)
    : StepFourPage(&EKycStepFourNotifier::isLoadedLeadInfo42, parent) {
  // Form values are gated by loaded(), so a finished load must announce them as well as an edit.
  // The offers have a signal of their own because they arrive from a separate request.
  connect(four(), &EKycStepFourNotifier::servicesChanged, this, &ServicesScreen::formChanged);
  connect(this, &StepFourPage::loadedChanged, this, &ServicesScreen::formChanged);
  connect(four(), &EKycStepFourNotifier::cardsChanged, this, &ServicesScreen::cardsChanged);
}

QString ServicesScreen::userName() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  // The model can still be there from an earlier load, so its presence alone is not enough:
  // loaded() keeps it hidden until this page's load is over.
  return loaded() && m ? q(m->userNameRegisterLumo) : QString();
}

QString ServicesScreen::email() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  return loaded() && m ? q(m->email) : QString();
}

QString ServicesScreen::answer() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  return loaded() && m ? q(m->answerQuestion) : QString();
}

QString ServicesScreen::nameInCard() const {
  const LeadInfoResponseModel* reply = four()->leadInfoResponseModel();
  return loaded() && reply ? q(reply->data.nameInCard) : QString();
}

AddressView ServicesScreen::homeAddress() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!loaded() || !m) return {};
  return AddressView::of(deliveryAddress<FourPointTwoRequestModel>().get(*m));
}

BranchView ServicesScreen::branch() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!loaded() || !m) return {};
  return {q(m->receiveCardBranchProvinceCode), q(m->receiveCardBranchDistrictCode),
          q(m->receiveCardBranchCode), q(m->receiveCardBranchAddress)};
}

QString ServicesScreen::accountNumberText() const {
  const LeadInfoResponseModel* reply = four()->leadInfoResponseModel();
  if (!loaded() || !reply) return {};
  const auto& lead = reply->data;
  // Only a lead of this type shows its number here; for the others the text says that the number
  // will be sent to the registered phone.
  if (lead.type == "SPECIAL") return q(lead.accountNumber);
  return tr("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký");
}

QString ServicesScreen::feeText() const {
  const LeadInfoResponseModel* reply = four()->leadInfoResponseModel();
  if (!loaded() || !reply) return {};
  return feeText(q(reply->data.onlineFeeAmount), q(reply->data.feeCurrency));
}

QString ServicesScreen::feeText(const QString& amount, const QString& currency) {
  // This test is on the exact text: "0.0" goes on to the number path and shows as "0" with the
  // currency.
  if (amount.isEmpty() || amount == QLatin1String("0")) return tr("Miễn phí");
  bool ok = false;
  const double value = amount.trimmed().toDouble(&ok);
  QString digits = amount;
  if (ok && std::isfinite(value)) {
    // Halves round away from zero, so "1499.5" becomes 1500 and shows as "1 500".
    double rounded = std::round(value);
    // "-0.4" rounds to negative zero, which compares equal to 0 and is replaced by the plain one.
    if (rounded == 0) rounded = 0;  // no "-0"
    // The US locale is fixed so that the separators replaced below are known whatever the device
    // language: 1500000 gives "1,500,000", then "1 500 000".
    digits = QLocale(QLocale::English, QLocale::UnitedStates).toString(rounded, 'f', 0);
    digits.replace(QLatin1Char(','), QLatin1Char(' '));
    digits.replace(QLatin1Char('.'), QLatin1Char(' '));
  }
  return digits + QLatin1Char(' ') + currency;
}

QString ServicesScreen::cardImageUrl(const QString& fileName) const {
  if (!m_isBaseUrlLoaded || fileName.isEmpty()) return {};
  // The image path has no leading slash, so the base URL has to end with one.
  return m_baseUrl + QString::fromLatin1(kCardImagePath) + fileName;
}

QList<CardOffer> ServicesScreen::cards() const {
  QList<CardOffer> list;
  for (const EKycCard& card : four()->cards()) {
    // The list size before the append is the offer's position: 0 for the first, 1 for the next. It
    // matches the index into the notifier's cards() that chooseCard() expects.
    CardOffer offer{static_cast<int>(list.size()), q(card.title), q(card.urlImg), q(card.cardType),
                    {}};
    for (const DescriptionNew& group : card.descriptionNew) {
      QStringList lines;
      for (const std::string& line : group.content) lines << q(line);
      offer.groups.append({q(group.title), lines});
    }
    list.append(offer);
  }
  return list;
}

CardOffer ServicesScreen::onlyOffer() const {
  const QList<CardOffer> all = cards();
  // With no offers or with two or more, the page gets an empty offer and has to use the full list.
  return all.size() == 1 ? all.front() : CardOffer{};
}

int ServicesScreen::selectedCardIndex() const {
  const FourPointTwoRequestModel* m = four()->fourPointTwoRequestModel();
  if (!m) return -1;
  const auto& all = four()->cards();
  // The form stores a card type, not a position, so the index is searched for each time. If two
  // offers share a type the first one wins, and -1 means that no current offer matches.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].cardType == m->cardRegister) return static_cast<int>(i);
  return -1;
}

void ServicesScreen::open() {
  four()->clearServicesErrors();  // an earlier visit's messages are not this one's
  m_baseUrl = ApiHelper().getUrl();
  // Both members are set before the signal, since the page reads them again when it fires. An
  // empty URL counts as not loaded and keeps cardImageUrl() empty.
  m_isBaseUrlLoaded = !m_baseUrl.isEmpty();
  emit baseUrlChanged();
  reload();
}

void ServicesScreen::reload() {
  loadBehindOverlay(four()->loadLeadInfo42());
  // Started without waiting for the lead, and not tied to the overlay, so the offers may arrive
  // before or after it.
  four()->getListCards();
}

void ServicesScreen::userNameEdited(const QString& text) { four()->setUserName(text); }
void ServicesScreen::emailEdited(const QString& text) { four()->setEmail(text); }
void ServicesScreen::chooseOpenCard(int index) { four()->chooseOpenCard(index); }
void ServicesScreen::chooseCard(int index) { four()->chooseCard(index); }
void ServicesScreen::chooseVirtualCard(int index) { four()->chooseVirtualCard(index); }

void ServicesScreen::chooseQuestion(const QVariant& id) {
  bool ok = false;
  const int index = id.toInt(&ok);
  // The ok check keeps an id that is not a number from selecting question 0, the value toInt()
  // returns on failure.
  if (!id.isNull() && ok) four()->chooseQuestion(index);
}

void ServicesScreen::answerEdited(const QString& text) { four()->setAnswer(text); }
void ServicesScreen::chooseReceiveAt(int index) { four()->chooseReceiveAt(index); }

void ServicesScreen::homeChosen(const QString& level, const QString& code, const QString& name) {
  four()->chooseHomeAddress(level, code, name);
}

void ServicesScreen::homeStreetEdited(const QString& text) { four()->setHomeStreet(text); }
void ServicesScreen::homeStreetLeft() { four()->leaveHomeStreet(); }

void ServicesScreen::branchProvinceChosen(const QString& code, const QString& name) {
  four()->chooseBranchProvince(code, name);
}

void ServicesScreen::branchDistrictChosen(const QString& code, const QString& name) {
  four()->chooseBranchDistrict(code, name);
}

void ServicesScreen::branchChosen(const QString& code, const QString& address,
                                  const QString& name) {
  four()->chooseBranch(code, address, name);
}

void ServicesScreen::daoEdited(const QString& text) { four()->setDaoNumber(text); }

void ServicesScreen::daoLeft() {
  // The lookup runs later from the debouncer, so the notifier is held by a guarded pointer: if it
  // has been destroyed by then, the lookup is skipped.
  QPointer<EKycStepFourNotifier> controller(four());
  m_debouncer.run([controller] {
    if (controller) controller->getDAO();
  });
}

void ServicesScreen::submit(int routeId) {
  // maySubmit() refuses while the notifier is busy, so a second press does not start a second
  // submit.
  if (maySubmit()) four()->submitFourPointTwo(routeId);
}

void ServicesScreen::back() { backTo("REGISTER_eKYC_VAS_BACK", flow::Step::PersonalInfo); }

QList<EKycDropDownButtonModel> ServicesScreen::questionEntries() const {
  const QStringList& codes = EKycStepFourNotifier::questionCodes();
  // The ids 0 and 1 come back through chooseQuestion() as indexes into questionCodes(), so the
  // texts must stay in the order of that list, which needs at least two codes.
  return {{0, tr("Họ và tên mẹ chủ thẻ"), codes[0]},
          {1, tr("Tên trường tiểu học của chủ thẻ"), codes[1]}};
}

}  // namespace ekyc
