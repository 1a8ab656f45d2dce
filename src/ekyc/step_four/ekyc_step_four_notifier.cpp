/*
 * Loads, validates and submits the two step-four forms, then requests the final OTP. Each load
 * stores the lead reply and builds an editable request form from it; the pages' edits change that
 * form, and a submit checks it, adjusts a copy and sends the copy. Until a load has built its
 * form, the edits and validations that need it do nothing or return false. Network calls go
 * through guardedAction, whose handlers store the reply or push the next screen. State changes are
 * announced by signals grouped by page area, so code that sets several fields directly must emit
 * the matching signal itself.
 */
#include "step_four/ekyc_step_four_notifier.h"

#include <QRegularExpression>

#include "apis/models/address.h"
#include "apis/step_four_api.h"
#include "flow.h"
#include "session.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/guarded_action.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"
#include "helpers/toast_helper.h"
#include "helpers/ekyc_dialog.h"

namespace ekyc {

namespace {

// Province, district and ward are chosen.
bool hasAreaCodes(const Address& a) {
  // The street is not looked at here; it is typed rather than picked and has its own messages.
  return !a.provinceCode.empty() && !a.districtCode.empty() && !a.wardCode.empty();
}

using Lead41 = LeadInfoResponseModel41::Data;
using Lead42 = LeadInfoResponseModel::Data;

}  // namespace

// The order is fixed by use: chooseUses turns an index into a code and storeLeadInfo41 turns a
// code back into an index.
const QStringList& EKycStepFourNotifier::usesCodes() {
  static const QStringList codes{
      QStringLiteral("OTHER"), QStringLiteral("SALARY"), QStringLiteral("NATIONAL_PAYMENT"),
      QStringLiteral("INTERNATIONAL_PAYMENT"), QStringLiteral("CASH_FLOW")};
  return codes;
}

EKycStepFourNotifier::EKycStepFourNotifier(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {}

void EKycStepFourNotifier::pushNext(flow::Step from) {
  // When flow::next yields no target, nothing is pushed and the current screen stays.
  if (const auto target = flow::next(from)) Navigator::instance().push(target->name, target->args);
}


void EKycStepFourNotifier::clearErrorGender() {
  m_errorGender = false;
  emit personalErrorsChanged();
}
void EKycStepFourNotifier::setReceiveCardAt(int value) {
  // The signal also covers the isReceiveAtHome value chooseReceiveAt has just written to the form,
  // so the form must be changed before this call.
  m_receiveCardAt = value;
  emit servicesChanged();
}
void EKycStepFourNotifier::clearIsReceiveAtCurrentAddressProvinceError() {
  m_isReceiveAtCurrentAddressProvinceError = false;
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::clearIsReceiveAtCurrentAddressDistrictError() {
  m_isReceiveAtCurrentAddressDistrictError = false;
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::clearIsReceiveAtCurrentAddressWardError() {
  m_isReceiveAtCurrentAddressWardError = false;
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool value) {
  m_isReceiveAtCurrentAddressAddressError = value;
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool value) {
  m_residentalFourPointOneAddressError = value;
  emit personalErrorsChanged();
}
void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool value) {
  m_currentFourPointOneAddressError = value;
  emit personalErrorsChanged();
}
// No flag is stored for the three area messages of the current address; the signal alone makes
// their readers look again.
void EKycStepFourNotifier::notifyCurrentFourPointOneCityError() { emit personalErrorsChanged(); }
void EKycStepFourNotifier::notifyCurrentFourPointOneDistrictError() {
  emit personalErrorsChanged();
}
void EKycStepFourNotifier::notifyCurrentFourPointOneWardError() { emit personalErrorsChanged(); }
// Handed to guardedAction as the busy setter by both submits, so the two pages share one loading
// flag.
void EKycStepFourNotifier::setIsLoading(bool value) {
  m_isLoading = value;
  emit loadingChanged();
}
void EKycStepFourNotifier::setIsLoadingRegisterOtp(bool value) {
  m_isLoadingRegisterOtp = value;
  emit registerOtpLoadingChanged();
}
void EKycStepFourNotifier::setUsePermantAddressAsCurrentAddress(bool value) {
  // Changes the notifier's flag only. The form has its own isUseCurAddress, which
  // checkUsePermantAddressAsCurrentAddress brings into line afterwards.
  m_usePermantAddressAsCurrentAddress = value;
  emit personalChanged();
}
void EKycStepFourNotifier::setSelectedUsesIndex(int value) {
  m_selectedUsesIndex = value;
  emit personalChanged();
}
void EKycStepFourNotifier::setShouldEnableUserNameRegisterLumo(bool value) {
  m_shouldEnableUserNameRegisterLumo = value;
  emit servicesChanged();
}
void EKycStepFourNotifier::clearErrCardRegister() {
  m_errCardRegister.clear();
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::setOpenVirtualCard(int value) {
  m_openVirtualCard = value;
  emit servicesChanged();
}
void EKycStepFourNotifier::clearErrorVirtualCard() {
  m_errorVirtualCard.clear();
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::clearErrorReceiveCardBrannchCode() {
  m_errorReceiveCardBrannchCode = false;
  emit servicesErrorsChanged();
}
void EKycStepFourNotifier::setOpenPrimeCard(int value) {
  m_openPrimeCard = value;
  emit servicesChanged();
}
void EKycStepFourNotifier::setDaoNumber(const QString& value) {
  // An unchanged number raises no signal, so a field that writes back the value it was just given
  // does not set off another round.
  if (m_daoNumber == value) return;
  m_daoNumber = value;
  emit daoChanged();
}

namespace {
// Applies a picker's choice to the address `members` of `model`; false for an unknown level.
template <class M>
bool chooseIn(M& model, AddressMembers<M> members, const QString& level, const QString& code,
              const QString& name) {
  // The level arrives as text. It is parsed before anything is read or written, so an unknown
  // level leaves the model as it was.
  const auto parsed = Address::levelNamed(level.toStdString());
  if (!parsed) return false;
  // The address is edited as a copy and written back whole, because each model keeps the parts
  // under its own member names and `members` knows the mapping. This lets one function serve the
  // lead record and both forms.
  Address address = members.get(model);
  address.choose(*parsed, code.toStdString(), name.toStdString());
  members.set(model, address);
  return true;
}
}  // namespace

bool EKycStepFourNotifier::choosePermanentAddress(const QString& level, const QString& code,
                                                  const QString& name) {
  // Both records are required because the choice is written to both; with only one present they
  // would drift apart.
  if (!m_fourPointOneRequestModel || !m_leadInfoResponseModel41) return false;
  // The form is tried first. If the level is unknown the lead is not touched either, and the
  // second call below can then ignore its result.
  if (!chooseIn(*m_fourPointOneRequestModel, residentialAddress<FourPointOneRequestModel>(), level,
                code, name))
    return false;
  // The submit reads the permanent address from the lead (its street is typed there).
  chooseIn(m_leadInfoResponseModel41->data, residentialAddress<Lead41>(), level, code, name);
  emit personalChanged();
  return true;
}

bool EKycStepFourNotifier::chooseCurrentAddress(const QString& level, const QString& code,
                                                const QString& name) {
  // The null test must stay on the left of the ||, since the right side dereferences the form.
  if (!m_fourPointOneRequestModel ||
      !chooseIn(*m_fourPointOneRequestModel, currentAddress<FourPointOneRequestModel>(), level,
                code, name))
    return false;
  emit personalChanged();
  emit personalErrorsChanged();  // the pickers' messages follow what is chosen
  return true;
}

bool EKycStepFourNotifier::chooseHomeAddress(const QString& level, const QString& code,
                                             const QString& name) {
  if (!m_fourPointTwoRequestModel ||
      !chooseIn(*m_fourPointTwoRequestModel, deliveryAddress<FourPointTwoRequestModel>(), level,
                code, name))
    return false;
  // chooseIn has already accepted this level, so the parse succeeds here. It is repeated only to
  // learn which message to lower.
  const auto parsed = Address::levelNamed(level.toStdString());
  // Only the message of the chosen level goes. Choosing a province leaves a raised district or
  // ward message standing until that level is chosen too.
  if (parsed == Address::Level::Province) m_isReceiveAtCurrentAddressProvinceError = false;
  if (parsed == Address::Level::District) m_isReceiveAtCurrentAddressDistrictError = false;
  if (parsed == Address::Level::Ward) m_isReceiveAtCurrentAddressWardError = false;
  emit servicesChanged();
  emit servicesErrorsChanged();
  return true;
}

// Loads end quietly on a failure (with the console line); what was stored before it stays.
QCoro::Task<bool> EKycStepFourNotifier::loadProvinceLists() {
  // The two lists are fetched one after the other. When the first fails the second is not
  // requested; when the second fails the first list is already stored and stays.
  auto all = endpointCall(&StepFourApi::getProvinceNotHasBranch);
  auto first = guardedAction(
      this, ActionGuard<EKycStepFourNotifier>{}, std::move(all),
      [this](const ProvinceResponseModel& reply) { m_provinceInfos = reply.data.provinceInfos; });
  if (!co_await std::move(first)) co_return false;
  auto withBranch = endpointCall(&StepFourApi::getProvinceHasBranch);
  auto second = guardedAction(this, ActionGuard<EKycStepFourNotifier>{}, std::move(withBranch),
                              [this](const ProvinceResponseModel& reply) {
                                m_provinceInfosHasBrannch = reply.data.provinceInfos;
                              });
  const bool stored = co_await std::move(second);
  // True means both lists were stored, which is what the two lead loads wait for before they count
  // as loaded.
  co_return stored;
}

// Turns the reply into the page's state: the record itself, which keeps the permanent street being
// edited, and a fresh form that replaces any earlier edits.
void EKycStepFourNotifier::storeLeadInfo41(const LeadInfoResponseModel41& reply) {
  m_leadInfoResponseModel41 = reply;
  const Lead41& d = reply.data;
  // indexOf gives -1 for a code not in the list, and max turns that into 0: "CASH_FLOW" selects 4,
  // an unlisted code selects the first entry.
  m_selectedUsesIndex = std::max(0, int(usesCodes().indexOf(q(d.uses))));
  m_usePermantAddressAsCurrentAddress = d.isUseCurAddress;
  FourPointOneRequestModel model;
  model.gender = d.gender;
  // Not taken from the reply: each load starts from "no" until chooseUSCitizen says otherwise.
  model.isUSCitizen = false;
  // The address is carried over as a unit through the two member mappings, so the differing field
  // names of reply and form are not repeated here.
  residentialAddress<FourPointOneRequestModel>().set(model, residentialAddress<Lead41>().get(d));
  model.isUseCurAddress = d.isUseCurAddress;
  currentAddress<FourPointOneRequestModel>().set(model, currentAddress<Lead41>().get(d));
  model.uses = d.uses;
  m_fourPointOneRequestModel = model;
}

// A reload counts as loaded only once it succeeded: "Tiếp tục" never sends an earlier visit's
// form after a failed one.
QCoro::Task<> EKycStepFourNotifier::loadLeadInfo41() {
  // Both flags go down, as going back to the first page also makes what was loaded for the second
  // one out of date.
  m_isLoadedLeadInfo42 = false;
  m_isLoadedLeadInfo41 = false;
  emit loadedChanged();
  auto request = endpointCall(&StepFourApi::getLeadInfo41);
  auto lead =
      guardedAction(this, ActionGuard<EKycStepFourNotifier>{}, std::move(request),
                    [this](const LeadInfoResponseModel41& reply) { storeLeadInfo41(reply); });
  // Leaving here, or after the lists below, keeps the loaded flag down even though the record may
  // already be stored.
  if (!co_await std::move(lead)) co_return;
  if (!co_await loadProvinceLists()) co_return;
  m_isLoadedLeadInfo41 = true;
  emit personalChanged();
  emit loadedChanged();
}

void EKycStepFourNotifier::storeLeadInfo42(const LeadInfoResponseModel& reply) {
  m_leadInfoResponseModel = reply;
  const Lead42& d = reply.data;
  // When the code equals kDaoReferral the introducer field holds the code to use. The result feeds
  // both the form and the number shown, so the two start out equal.
  const std::string daoCode = d.daoCode == kDaoReferral ? d.introducer : d.daoCode;

  FourPointTwoRequestModel model;
  model.answerQuestion = d.answerQuestion;
  model.cardRegister = d.cardRegister;
  model.daoCode = daoCode;
  model.email = d.email;
  model.emailRegisterLumo = d.emailRegisterLumo;
  model.isReceiveAtHome = d.isReceiveAtHome;
  model.isRegisterCard = d.isRegisterCard;
  model.isRegisterCardVirtual = d.isRegisterCardVirtual;
  // The card goes home to the permanent address when that is also the current one.
  const Address home =
      d.isUseCurAddress ? residentialAddress<Lead42>().get(d) : currentAddress<Lead42>().get(d);
  // The delivery address is only a starting value; chooseHomeAddress and setHomeStreet change it
  // in the form without touching the lead record.
  deliveryAddress<FourPointTwoRequestModel>().set(model, home);
  model.receiveCardBranchCode = d.receiveCardBranchCode;
  model.receiveCardBranchName = d.receiveCardBranchName;
  branchAddress<FourPointTwoRequestModel>().set(model, branchAddress<Lead42>().get(d));
  model.secretQuestion = d.secretQuestion;
  // Without an existing user name the customer's phone number is proposed instead.
  model.userNameRegisterLumo = d.isZQTUserNamelExist ? d.userNameRegisterLumo : d.phone;
  m_fourPointTwoRequestModel = model;

  // The same flag that picked the name above decides whether the field is enabled. This setter
  // emits servicesChanged before the lines below have run; loadLeadInfo42 emits it again at the
  // end of a successful load.
  setShouldEnableUserNameRegisterLumo(d.isZQTUserNamelExist);
  m_daoNumber = q(daoCode);
  // The reply's choice has three states: unset becomes -1, true becomes 0 and false becomes 1. The
  // -1 matters, since validateFourPointTwo uses it to tell an unanswered question from a "no".
  m_openPrimeCard = !d.isRegisterCard ? -1 : (*d.isRegisterCard ? 0 : 1);
  m_openVirtualCard = !d.isRegisterCardVirtual ? -1 : (*d.isRegisterCardVirtual ? 0 : 1);
}

QCoro::Task<> EKycStepFourNotifier::loadLeadInfo42() {
  m_isLoadedLeadInfo42 = false;
  auto request = endpointCall(&StepFourApi::getLeadInfo42);
  auto lead = guardedAction(this, ActionGuard<EKycStepFourNotifier>{}, std::move(request),
                            [this](const LeadInfoResponseModel& reply) { storeLeadInfo42(reply); });
  if (!co_await std::move(lead)) co_return;
  if (!co_await loadProvinceLists()) co_return;
  // Set after the lead and both lists are there, so that a page that waits for the flag has its
  // pickers' data as well.
  m_isLoadedLeadInfo42 = true;
  emit servicesChanged();
  emit loadedChanged();
  // Looks up the name for the number storeLeadInfo42 has just set. The task is not awaited: a
  // QCoro task starts at once and runs on by itself, so the page is ready without waiting for the
  // name.
  getDAO();
}

QCoro::Task<> EKycStepFourNotifier::getListCards() {
  auto request = endpointCall(&StepFourApi::getListCards);
  auto action = guardedAction(this, ActionGuard<EKycStepFourNotifier>{}, std::move(request),
                              [this](const CardInfoResponseModel& reply) {
                                // The new offers replace the old ones. If the form is already
                                // there, the first offer becomes the chosen card, replacing what
                                // the lead or the customer had chosen; an empty list changes no
                                // choice.
                                m_cards = reply.data.lstCard;
                                // Offers arriving before the lead data leave the lead's own
                                // choice standing.
                                if (m_fourPointTwoRequestModel && !m_cards.empty())
                                  m_fourPointTwoRequestModel->cardRegister =
                                      m_cards.front().cardType;
                                emit cardsChanged();
                              });
  co_await std::move(action);
}

QCoro::Task<> EKycStepFourNotifier::getDAO() {
  // The previous name and message are cleared and announced first, so they are not shown beside a
  // new number while its lookup runs.
  m_daoError.clear();
  m_daoName.clear();
  emit daoChanged();
  // A copy, because setDaoNumber may change the member while the request is under way; the reply
  // must be stored with the number it was asked for.
  const QString number = m_daoNumber;
  // Only a code of four to six characters is looked up; any other still goes into the form.
  auto request = [number]() -> QCoro::Task<std::optional<DAOResponseModel>> {
    std::optional<DAOResponseModel> reply;
    // Outside this range the reply stays empty without a request: "123" and "1234567" are skipped,
    // "1234" and "123456" are sent.
    if (number.size() >= 4 && number.size() <= 6) {
      StepFourApi api;
      reply = co_await api.getDAO(number);
    }
    co_return reply;
  };
  auto action = guardedAction(this, ActionGuard<EKycStepFourNotifier>{}, std::move(request),
                              [this, number](const std::optional<DAOResponseModel>& reply) {
                                // An empty reply means no lookup took place, so neither name nor
                                // message is set. A reply with an empty name is how an incorrect
                                // code shows itself.
                                if (reply) {
                                  m_daoName = q(reply->data.name);
                                  if (m_daoName.isEmpty())
                                    m_daoError = tr("Mã DAO Không chính xác");
                                }
                                // Done with or without a lookup, so the form follows the number
                                // even when its length ruled out a request.
                                if (m_fourPointTwoRequestModel)
                                  m_fourPointTwoRequestModel->daoCode = u8(number);
                                emit daoChanged();
                              });
  co_await std::move(action);
}

// Checks the gender and the area codes without stopping at the first failure. Only the gender has
// a stored flag to raise here; the streets are not part of the check.
bool EKycStepFourNotifier::validateFourPointOne() {
  if (!m_fourPointOneRequestModel) return false;  // nothing loaded to send
  const FourPointOneRequestModel& m = *m_fourPointOneRequestModel;
  bool ok = true;
  if (m.gender.empty()) {
    ok = false;
    m_errorGender = true;
    emit personalErrorsChanged();
  }
  // The current address counts only when the form says it differs from the permanent one, since
  // submitFourPointOne otherwise overwrites it.
  if (!m.isUseCurAddress && !hasAreaCodes(currentAddress<FourPointOneRequestModel>().get(m)))
    ok = false;
  if (!hasAreaCodes(residentialAddress<FourPointOneRequestModel>().get(m))) ok = false;
  return ok;
}

bool EKycStepFourNotifier::isEmailValid(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
  return pattern.match(text).hasMatch();
}

QString EKycStepFourNotifier::emailRuleError(const QString& email) const {
  // Tested before the pattern, which an empty text would fail too, so that a blank field asks for
  // input instead of reporting a bad format. An empty result means the email passes.
  if (email.isEmpty()) return tr("Vui lòng nhập địa chỉ email");
  if (!isEmailValid(email)) return tr("Địa chỉ email không hợp lệ");
  return QString();
}

bool EKycStepFourNotifier::validateUsernameLUMO() {
  // \z matches only at the very end of the text, where $ would also accept a trailing line break.
  // The hyphen stands last in the brackets so that it is a character and not a range.
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9@_.-]{6,50}\\z"));
  if (!m_fourPointTwoRequestModel) return false;
  const QString text = q(m_fourPointTwoRequestModel->userNameRegisterLumo);
  bool ok = false;
  if (text.isEmpty()) {
    m_userNameError = tr("Vui lòng nhập tên đăng nhập");
  } else if (text.size() < 6 || !pattern.match(text).hasMatch()) {
    m_userNameError = tr("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
  } else {
    m_userNameError.clear();
    ok = true;
  }
  // Emitted on success too, because the branch above may just have cleared a message.
  emit servicesErrorsChanged();
  return ok;
}

void EKycStepFourNotifier::validateEmail() {
  if (!m_fourPointTwoRequestModel) return;
  // Uses the same rule as validateFourPointTwo, so the field and the submit agree on the message;
  // a valid email clears it.
  m_emailError = emailRuleError(q(m_fourPointTwoRequestModel->email));
  emit servicesErrorsChanged();
}

// Runs through all the checks before answering, so the customer sees every message at once instead
// of one per attempt. Most messages are set directly and announced together near the end; one
// toast then covers any failure.
bool EKycStepFourNotifier::validateFourPointTwo(int routeId) {
  if (!m_fourPointTwoRequestModel) return false;
  const FourPointTwoRequestModel& m = *m_fourPointTwoRequestModel;
  bool ok = true;
  if (m.userNameRegisterLumo.empty()) {
    m_userNameError = tr("Vui lòng nhập tên đăng nhập");
    ok = false;
  }
  m_emailError = emailRuleError(q(m.email));
  if (!m_emailError.isEmpty()) ok = false;
  // Comparing with true leaves out an unanswered choice as well as a "no". A single offer needs no
  // dialog because chooseOpenCard fills it in.
  if (m.isRegisterCard == true && m_cards.size() > 1 && m.cardRegister.empty()) {
    _showDialogChooseCard(routeId);
    ok = false;
  }
  // Called as a statement of its own so that it runs, and sets its message, even when an earlier
  // check has failed.
  if (!validateUsernameLUMO()) ok = false;
  if (m_openPrimeCard == -1) {
    m_errCardRegister = tr("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
    ok = false;
  }
  // The virtual card, the secret answer and the delivery address matter only when a card is
  // opened, so a "no" skips the whole block.
  if (m_openPrimeCard == 0) {
    if (m_openVirtualCard == -1) {
      m_errorVirtualCard = tr("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
      ok = false;
    } else {
      m_errCardRegister.clear();
    }
    if (m.answerQuestion.empty()) {
      m_answerError = tr("Vui lòng nhập câu trả lời");
      ok = false;
    } else {
      m_answerError.clear();
    }
    if (m_receiveCardAt == 0) {
      // Must be a named local: the loop below keeps pointers to its strings, and these would
      // dangle if they pointed into a temporary.
      const Address home = deliveryAddress<FourPointTwoRequestModel>().get(m);
      // Each missing part raises its own message; a present one leaves its message as it is.
      for (auto [part, error] :
           {std::pair{&home.provinceCode, &m_isReceiveAtCurrentAddressProvinceError},
            std::pair{&home.districtCode, &m_isReceiveAtCurrentAddressDistrictError},
            std::pair{&home.wardCode, &m_isReceiveAtCurrentAddressWardError},
            std::pair{&home.street, &m_isReceiveAtCurrentAddressAddressError}}) {
        // With province and district chosen but ward and street empty, this raises the ward and
        // street messages and leaves the other two alone.
        if (part->empty()) {
          *error = true;
          ok = false;
        }
      }
    }
  }
  // Assigned rather than only raised, so a chosen branch also lowers the message. It stands
  // outside the card block and applies to any card choice.
  m_errorReceiveCardBrannchCode = m.receiveCardBranchCode.empty();
  if (m_errorReceiveCardBrannchCode) ok = false;
  emit servicesErrorsChanged();
  if (!ok) ToastHelper::show(tr("Vui lòng kiểm tra lại thông tin đã nhập"));
  return ok;
}

void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress() {
  // The flag is flipped first and the form then copies the new value. In the other order the form
  // would keep the old one.
  setUsePermantAddressAsCurrentAddress(!m_usePermantAddressAsCurrentAddress);
  if (m_fourPointOneRequestModel)
    m_fourPointOneRequestModel->isUseCurAddress = m_usePermantAddressAsCurrentAddress;
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointOne(int) {
  if (!validateFourPointOne()) {
    ToastHelper::showError(tr("Vui lòng nhập đầy đủ thông tin"));
    co_return;
  }
  // The changes below are made on a copy, so a failed send leaves the form as the customer filled
  // it in.
  FourPointOneRequestModel body = *m_fourPointOneRequestModel;
  // The street is the one of the lead record, edited in place by the screen.
  if (m_leadInfoResponseModel41)
    body.residentialAddress = m_leadInfoResponseModel41->data.residentialAddress;
  // This has to follow the street copied above: the permanent address is read from the body, and
  // the current one would otherwise lack the street typed on the page.
  if (m_usePermantAddressAsCurrentAddress) {
    currentAddress<FourPointOneRequestModel>().set(
        body, residentialAddress<FourPointOneRequestModel>().get(body));
  }
  auto request = endpointCall(&StepFourApi::submitFourPointOne, body);
  // The form holds the gender as a code; "0" is reported as Male and any other value as Female.
  // The handler captures just this result, not the body.
  const bool male = body.gender == "0";
  auto action = guardedAction(this, &EKycStepFourNotifier::setIsLoading, std::move(request),
                              [male](const BaseResponseModel& reply) {
                                // A reply can arrive and still refuse the data, in which case
                                // neither the event nor the next screen follows.
                                if (reply.status != "SUCCESS") return;
                                EventHelper::registerEvent(
                                    QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"),
                                    QStringLiteral("gender"),
                                    male ? QStringLiteral("Male") : QStringLiteral("Female"));
                                pushNext(flow::Step::PersonalInfo);
                              });
  co_await std::move(action);
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointTwo(int routeId) {
  // No message is needed here, since the validation has already shown its toast and raised the
  // field messages.
  if (!validateFourPointTwo(routeId)) co_return;
  FourPointTwoRequestModel body = *m_fourPointTwoRequestModel;
  // The address is sent in emailRegisterLumo and email goes out empty. The copy must come before
  // the clear. The form keeps its email, so the page still shows it and can validate it again.
  body.emailRegisterLumo = body.email;
  body.email.clear();
  // True only for an explicit "no". An unanswered choice does not get this far, as the validation
  // refuses it.
  const bool noCard = body.isRegisterCard == false;
  // Answers given before the customer switched to "no" may still be in the form, so the card, the
  // secret answer and the delivery address are emptied in the body. The branch stays, as it is
  // required either way.
  if (noCard) {
    body.isRegisterCardVirtual = false;
    body.cardRegister.clear();
    body.answerQuestion.clear();
    deliveryAddress<FourPointTwoRequestModel>().set(body, Address{});
  }
  const QString answer = noCard ? QStringLiteral("No") : QStringLiteral("Yes");
  // Both events are registered before the request is sent, so they record the choice made and not
  // whether the submit succeeded.
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"),
                             answer);
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"),
                             QStringLiteral("IDC_issue"), answer);
  auto request = endpointCall(&StepFourApi::submitFourPointTwo, body);
  auto action = guardedAction(this, &EKycStepFourNotifier::setIsLoading, std::move(request),
                              [](const BaseResponseModel& reply) {
                                if (reply.status == "SUCCESS") pushNext(flow::Step::Services);
                              });
  co_await std::move(action);
}

QCoro::Task<> EKycStepFourNotifier::registerOTPFinalStep(int) {
  auto request = endpointCall(&StepFourApi::registerOTPFinalStep);
  // "Xác nhận" would spin for good if the flag stayed up after a failure.
  auto action = guardedAction(this, &EKycStepFourNotifier::setIsLoadingRegisterOtp,
                              std::move(request), [this](const StepOneResponseModel& reply) {
                                if (reply.status != "SUCCESS") return;
                                // Stored before the push, so that the value is already in the
                                // session when the OTP screen opens.
                                m_session.setSessionToConfirmed(q(reply.data.sessionToConfirmed));
                                // A local copy of the target, so the extra argument applies to
                                // this push alone.
                                RouteTarget otp = flow::target(flow::Step::FinalOtp);
                                otp.args.insert(QStringLiteral("code"), QStringLiteral("LEAD-01"));
                                Navigator::instance().push(otp.name, otp.args);
                              });
  co_await std::move(action);
}

// Sorts the number by its form: empty gives "esothuong", ten characters with a leading 0 such as
// "0123456789" give "phonenumber", and anything else, "12345678" for instance, gives "esodep".
QString EKycStepFourNotifier::accountType(const QString& accountNumber) {
  if (accountNumber.isEmpty()) return QStringLiteral("esothuong");
  if (accountNumber.size() == 10 && accountNumber.startsWith(QLatin1Char('0')))
    return QStringLiteral("phonenumber");
  return QStringLiteral("esodep");
}

// The strings are taken by value because the coroutine suspends at the request: references could
// outlive the caller's strings.
QCoro::Task<> EKycStepFourNotifier::logEventEkycSuccess(QString accountNumber,
                                                        QString accountNumberTransactionId) {
  // The lead is fetched afresh for its isEtb value, and the event is registered in the reply's
  // handler, since cus_type depends on it.
  auto request = endpointCall(&StepFourApi::getLeadInfo41);
  auto action = guardedAction(
      this, ActionGuard<EKycStepFourNotifier>{}, std::move(request),
      [accountNumber, accountNumberTransactionId](const LeadInfoResponseModel41& lead) {
        // isEtb is text, so it is compared without regard to case. The answer is turned round:
        // "True" gives "no", and anything else, an empty value included, gives "yes".
        const QString cusType = q(lead.data.isEtb).toLower() == QLatin1String("true")
                                    ? QStringLiteral("no")
                                    : QStringLiteral("yes");
        EventHelper::registerEvents(
            QStringLiteral("REGISTER_eKYC_SUCCESS"),
            {{QStringLiteral("cus_type"), cusType},
             {QStringLiteral("account_type"), accountType(accountNumber)},
             {QStringLiteral("transactionid"), accountNumberTransactionId}});
      });
  co_await std::move(action);
}

// Called by validateFourPointTwo, which ignores the returned number and fails the form itself. The
// dialog therefore only informs, and the card is still picked on the page.
int EKycStepFourNotifier::_showDialogChooseCard(int) {
  return showAlertDialog(QString::fromLatin1(kChooseCardDialog), tr("Thông báo"),
                         {tr("Vui lòng chọn một loại thẻ")}, {tr("Đồng ý")});
}

}  // namespace ekyc
