// The step-four pages' edits of the two forms: what each choice, field and button writes.
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

namespace {
// The models hold UTF-8 in std::string, and toStdString encodes to UTF-8, so Vietnamese text
// survives the copy.
std::string u8text(const QString& text) { return text.toStdString(); }
}  // namespace

// The position in this list is the index chooseQuestion takes: 0 writes "SQM" and 1 writes "SQS".
// Reordering the list changes what an index stands for.
const QStringList& EKycStepFourNotifier::questionCodes() {
  static const QStringList codes = {QStringLiteral("SQM"), QStringLiteral("SQS")};
  return codes;
}

// ---- 4.1

void EKycStepFourNotifier::chooseGender(const QString& tag) {
  // The form exists once storeLeadInfo41 has filled it from a reply; an edit before that is
  // dropped, as in the other setters of this page.
  if (!m_fourPointOneRequestModel) return;
  m_fourPointOneRequestModel->gender = u8text(tag);
  emit personalChanged();
  clearErrorGender();
}

void EKycStepFourNotifier::chooseUSCitizen(bool isUSCitizen) {
  if (!m_fourPointOneRequestModel) return;
  m_fourPointOneRequestModel->isUSCitizen = isUSCitizen;
  emit personalChanged();
}

void EKycStepFourNotifier::setPermanentStreet(const QString& text) {
  if (!m_leadInfoResponseModel41) return;
  // The permanent street goes into the lead record, not the request form. submitFourPointOne
  // copies it from there into the body it sends.
  m_leadInfoResponseModel41->data.residentialAddress = u8text(text);
  emit personalChanged();
}

void EKycStepFourNotifier::leavePermanentStreet() {
  if (!m_leadInfoResponseModel41) return;
  // Passing the result of the test both raises the message for an empty street and lowers it once
  // there is text.
  setResidentalFourPointOneAddressError(m_leadInfoResponseModel41->data.residentialAddress.empty());
}

void EKycStepFourNotifier::setCurrentStreet(const QString& text) {
  if (!m_fourPointOneRequestModel) return;
  m_fourPointOneRequestModel->currentAddress = u8text(text);
  emit personalChanged();
}

void EKycStepFourNotifier::leaveCurrentStreet() {
  if (!m_fourPointOneRequestModel) return;
  setCurrentFourPointOneAddressError(m_fourPointOneRequestModel->currentAddress.empty());
}

bool EKycStepFourNotifier::chooseUses(int index) {
  // A refused index changes neither the form nor the selection. The bounds come from usesCodes, so
  // index 1 writes "SALARY" and 5 is turned down.
  if (!m_fourPointOneRequestModel || index < 0 || index >= usesCodes().size()) return false;
  m_fourPointOneRequestModel->uses = u8text(usesCodes()[index]);
  setSelectedUsesIndex(index);  // announced with the form
  return true;
}

// ---- 4.2

void EKycStepFourNotifier::clearServicesErrors() {
  // The fields are reset directly rather than through their setters, so that one signal announces
  // them all.
  m_isReceiveAtCurrentAddressProvinceError = false;
  m_isReceiveAtCurrentAddressDistrictError = false;
  m_isReceiveAtCurrentAddressWardError = false;
  m_isReceiveAtCurrentAddressAddressError = false;
  m_emailError.clear();
  m_userNameError.clear();
  m_errCardRegister.clear();
  m_errorVirtualCard.clear();
  m_answerError.clear();
  m_errorReceiveCardBrannchCode = false;
  emit servicesErrorsChanged();
}

void EKycStepFourNotifier::setUserName(const QString& text) {
  if (!m_fourPointTwoRequestModel) return;
  // Trimmed because the pattern in validateUsernameLUMO admits no whitespace: a stray space at
  // either end would fail the name.
  m_fourPointTwoRequestModel->userNameRegisterLumo = u8text(text.trimmed());
  emit servicesChanged();
}

void EKycStepFourNotifier::setEmail(const QString& text) {
  if (!m_fourPointTwoRequestModel) return;
  m_fourPointTwoRequestModel->email = u8text(text.trimmed());
  emit servicesChanged();
}

void EKycStepFourNotifier::chooseOpenCard(int index) {
  if (!m_fourPointTwoRequestModel) return;
  FourPointTwoRequestModel& m = *m_fourPointTwoRequestModel;
  // Index 0 is yes and any other index is no. Either one turns an unanswered choice into an
  // answer.
  m.isRegisterCard = index == 0;
  // A single offer is the card chosen; declining it chooses none.
  if (m_cards.size() == 1) m.cardRegister = index == 0 ? m_cards.front().cardType : std::string();
  setOpenPrimeCard(index);
  clearErrCardRegister();
}

// -1 chooses none of the offers.
void EKycStepFourNotifier::chooseCard(int index) {
  // The size is cast to int because comparing -1 with an unsigned size would turn it into a huge
  // number and refuse it.
  if (!m_fourPointTwoRequestModel || index < -1 || index >= static_cast<int>(m_cards.size())) return;
  m_fourPointTwoRequestModel->cardRegister =
      index < 0 ? std::string() : m_cards[static_cast<std::size_t>(index)].cardType;
  emit servicesChanged();
}

void EKycStepFourNotifier::chooseVirtualCard(int index) {
  if (!m_fourPointTwoRequestModel) return;
  m_fourPointTwoRequestModel->isRegisterCardVirtual = index == 0;
  setOpenVirtualCard(index);
  clearErrorVirtualCard();
}

void EKycStepFourNotifier::chooseQuestion(int index) {
  if (!m_fourPointTwoRequestModel || index < 0 || index >= questionCodes().size()) return;
  // The form carries the code, not the index.
  m_fourPointTwoRequestModel->secretQuestion = u8text(questionCodes()[index]);
  emit servicesChanged();
}

void EKycStepFourNotifier::setAnswer(const QString& text) {
  if (!m_fourPointTwoRequestModel) return;
  m_fourPointTwoRequestModel->answerQuestion = u8text(text);  // untrimmed
  emit servicesChanged();
}

void EKycStepFourNotifier::chooseReceiveAt(int index) {
  if (!m_fourPointTwoRequestModel) return;
  // Index 0 is home delivery. The same index is stored by setReceiveCardAt, where
  // validateFourPointTwo reads it to decide whether the home address is required.
  m_fourPointTwoRequestModel->isReceiveAtHome = index == 0;
  setReceiveCardAt(index);
}

void EKycStepFourNotifier::setHomeStreet(const QString& text) {
  if (!m_fourPointTwoRequestModel) return;
  m_fourPointTwoRequestModel->receiveAtHomeDetail = u8text(text);
  emit servicesChanged();
}

void EKycStepFourNotifier::leaveHomeStreet() {
  if (!m_fourPointTwoRequestModel) return;
  setIsReceiveAtCurrentAddressAddressError(m_fourPointTwoRequestModel->receiveAtHomeDetail.empty());
}

void EKycStepFourNotifier::chooseBranchProvince(const QString& code, const QString& name) {
  if (!m_fourPointTwoRequestModel) return;
  FourPointTwoRequestModel& m = *m_fourPointTwoRequestModel;
  m.receiveCardBranchProvinceCode = u8text(code);
  m.receiveCardBranchProvince = u8text(name);
  // District and branch belong to the province chosen before, so they are emptied with it. The
  // empty branch code makes validateFourPointTwo refuse the form until a branch is picked again.
  m.receiveCardBranchDistrict.clear();
  m.receiveCardBranchDistrictCode.clear();
  m.receiveCardBranchCode.clear();
  m.receiveCardBranchName.clear();
  m.receiveCardBranchAddress.clear();
  emit servicesChanged();
}

void EKycStepFourNotifier::chooseBranchDistrict(const QString& code, const QString& name) {
  if (!m_fourPointTwoRequestModel) return;
  FourPointTwoRequestModel& m = *m_fourPointTwoRequestModel;
  m.receiveCardBranchDistrictCode = u8text(code);
  m.receiveCardBranchDistrict = u8text(name);
  // A new district invalidates the branch only; the province above it stays.
  m.receiveCardBranchCode.clear();
  m.receiveCardBranchName.clear();
  m.receiveCardBranchAddress.clear();
  emit servicesChanged();
}

void EKycStepFourNotifier::chooseBranch(const QString& code, const QString& address,
                                        const QString& name) {
  if (!m_fourPointTwoRequestModel) return;
  FourPointTwoRequestModel& m = *m_fourPointTwoRequestModel;
  // The address comes before the name in the parameters. Both are strings, so swapped arguments
  // would compile and be stored the wrong way round.
  m.receiveCardBranchCode = u8text(code);
  m.receiveCardBranchAddress = u8text(address);
  m.receiveCardBranchName = u8text(name);
  emit servicesChanged();
  // The branch code is what the message asks for, so it goes at once instead of waiting for the
  // next validation.
  clearErrorReceiveCardBrannchCode();
}

}  // namespace ekyc
