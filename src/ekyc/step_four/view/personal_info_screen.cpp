/*
 * Feeds the personal-details page from the shared step-four notifier and sends each edit back to
 * it. No copy of the form is kept here: the getters read the notifier on each call, and a change
 * returns to the page as personalChanged, passed on as formChanged. Form values stay hidden until
 * loaded() holds, so data kept from an earlier visit does not show while a new load runs. The page
 * has to call open() first, because loaded() needs a load that this page itself has finished.
 */
#include "step_four/view/personal_info_screen.h"

#include "apis/models/address.h"
#include "components/ekyc_drop_down_button_model.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

PersonalInfoScreen::PersonalInfoScreen(QObject* parent)
    : StepFourPage(&EKycStepFourNotifier::isLoadedLeadInfo41, parent) {
  // The getters depend on the form and on loaded(), so both sources must raise formChanged.
  // Without the second connection the page could keep showing -1 and empty addresses after a load
  // ends.
  connect(four(), &EKycStepFourNotifier::personalChanged, this, &PersonalInfoScreen::formChanged);
  connect(this, &StepFourPage::loadedChanged, this, &PersonalInfoScreen::formChanged);
}

int PersonalInfoScreen::genderIndex() const {
  const FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!loaded() || !m) return -1;
  // The form holds gender as text. A value other than "0" or "1", the empty one included, selects
  // neither choice.
  if (m->gender == "0") return 0;
  if (m->gender == "1") return 1;
  return -1;
}

int PersonalInfoScreen::usCitizenIndex() const {
  const FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!loaded() || !m) return -1;
  return m->isUSCitizen ? 1 : 0;
}

// The permanent address as the lead holds it (its street is typed there).
AddressView PersonalInfoScreen::permanentAddress() const {
  const LeadInfoResponseModel41* lead = four()->leadInfoResponseModel41();
  if (!loaded() || !lead) return {};
  return AddressView::of(residentialAddress<LeadInfoResponseModel41::Data>().get(lead->data));
}

AddressView PersonalInfoScreen::currentAddress() const {
  const FourPointOneRequestModel* m = four()->fourPointOneRequestModel();
  if (!loaded() || !m) return {};
  // The ekyc:: prefix is needed: inside this class the plain name finds the member function, not
  // the address helper.
  return AddressView::of(ekyc::currentAddress<FourPointOneRequestModel>().get(*m));
}

// The base class also calls this from maySubmit(), so pressing submit after a failed load tries
// the load again.
void PersonalInfoScreen::reload() { loadBehindOverlay(four()->loadLeadInfo41()); }

void PersonalInfoScreen::chooseGender(const QString& tag) { four()->chooseGender(tag); }

void PersonalInfoScreen::chooseUSCitizen(const QString& tag) {
  // Only the exact text "false" means no; an empty tag or "False" counts as yes.
  four()->chooseUSCitizen(tag != QLatin1String("false"));
}

void PersonalInfoScreen::permanentChosen(const QString& level, const QString& code,
                                         const QString& name) {
  four()->choosePermanentAddress(level, code, name);
}

void PersonalInfoScreen::permanentStreetEdited(const QString& text) {
  four()->setPermanentStreet(text);
}

void PersonalInfoScreen::permanentStreetLeft() { four()->leavePermanentStreet(); }

void PersonalInfoScreen::currentChosen(const QString& level, const QString& code,
                                       const QString& name) {
  four()->chooseCurrentAddress(level, code, name);
}

void PersonalInfoScreen::currentStreetEdited(const QString& text) { four()->setCurrentStreet(text); }

void PersonalInfoScreen::currentStreetLeft() { four()->leaveCurrentStreet(); }

void PersonalInfoScreen::toggleSameAddress() { four()->checkUsePermantAddressAsCurrentAddress(); }

void PersonalInfoScreen::chooseUses(const QVariant& id) {
  bool ok = false;
  const int index = id.toInt(&ok);
  // A failed toInt() yields 0, which is also the first purpose, so "abc" would select that one
  // without the ok check.
  if (id.isValid() && !id.isNull() && ok) four()->chooseUses(index);
}

void PersonalInfoScreen::submit(int routeId) {
  if (maySubmit()) four()->submitFourPointOne(routeId);
}

void PersonalInfoScreen::back() {
  backTo("REGISTER_eKYC_INFORMATION_BACK", flow::Step::Liveness);
}

QList<EKycDropDownButtonModel> PersonalInfoScreen::usesEntries() const {
  const QStringList names = {tr("Các mục đích khác phục vụ đời sống"), tr("Nhận lương"),
                             tr("Thanh toán, chuyển tiền, kinh doanh trong nước"),
                             tr("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"),
                             tr("Quản lý dòng tiền")};
  QList<EKycDropDownButtonModel> entries;
  // The position is both the id that chooseUses() gets back and the index into usesCodes(), so the
  // names must keep the order of the codes. value() gives an empty code where the code list is
  // shorter.
  for (int i = 0; i < names.size(); ++i)
    entries.append({i, names[i], EKycStepFourNotifier::usesCodes().value(i)});
  return entries;
}

}  // namespace ekyc
