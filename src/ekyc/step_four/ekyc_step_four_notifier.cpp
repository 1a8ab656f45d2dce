#include "step_four/ekyc_step_four_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <exception>
#include <stdexcept>

#include "apis/step_four_api.h"
#include "controller_registry.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/navigator.h"
#include "helpers/toast_helper.h"
#include "helpers/ekyc_dialog.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_one/qt_text.h"

namespace ekyc {

namespace {

QVariant jsonToVariant(const Json& json) {
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(wire::dump(Json::array({json}))));
  return doc.array().isEmpty() ? QVariant() : doc.array().first().toVariant();
}

Json variantToJson(const QVariant& value) {
  const QJsonDocument doc(QJsonArray{QJsonValue::fromVariant(value)});
  return wire::parse(doc.toJson(QJsonDocument::Compact).toStdString()).at(0);
}

template <class M>
void setMember(M& model, const QString& key, const QVariant& value) {
  Json json = model.toJson();
  json[u8(key)] = variantToJson(value);
  model = M::fromJson(json);
}

void logError(const std::exception& e) { Console::write(QString::fromUtf8(e.what())); }

}  // namespace

const QStringList& EKycStepFourNotifier::usesCodes() {
  static const QStringList codes{
      QStringLiteral("OTHER"), QStringLiteral("SALARY"), QStringLiteral("NATIONAL_PAYMENT"),
      QStringLiteral("INTERNATIONAL_PAYMENT"), QStringLiteral("CASH_FLOW")};
  return codes;
}

EKycStepFourNotifier::EKycStepFourNotifier(QObject* parent) : QObject(parent) {}

FourPointOneRequestModel& EKycStepFourNotifier::fourPointOneRequestModel() {
  if (!m_fourPointOneRequestModel)
    throw std::logic_error("fourPointOneRequestModel read before loadLeadInfo41");
  return *m_fourPointOneRequestModel;
}

FourPointTwoRequestModel& EKycStepFourNotifier::fourPointTwoRequestModel() {
  if (!m_fourPointTwoRequestModel)
    throw std::logic_error("fourPointTwoRequestModel read before loadLeadInfo42");
  return *m_fourPointTwoRequestModel;
}

const LeadInfoResponseModel& EKycStepFourNotifier::leadInfoResponseModel() const {
  if (!m_leadInfoResponseModel)
    throw std::logic_error("leadInfoResponseModel read before loadLeadInfo42");
  return *m_leadInfoResponseModel;
}

LeadInfoResponseModel41& EKycStepFourNotifier::leadInfoResponseModel41() {
  if (!m_leadInfoResponseModel41)
    throw std::logic_error("leadInfoResponseModel41 read before loadLeadInfo41");
  return *m_leadInfoResponseModel41;
}

const std::vector<ProvinceInfos>& EKycStepFourNotifier::provinceInfos() const {
  if (!m_provinceInfos) throw std::logic_error("provinceInfos read before a load");
  return *m_provinceInfos;
}

const std::vector<ProvinceInfos>& EKycStepFourNotifier::provinceInfosHasBrannch() const {
  if (!m_provinceInfosHasBrannch)
    throw std::logic_error("provinceInfosHasBrannch read before a load");
  return *m_provinceInfosHasBrannch;
}

QVariantMap EKycStepFourNotifier::fourPointOneRequest() const {
  return m_fourPointOneRequestModel ? jsonToVariant(m_fourPointOneRequestModel->toJson()).toMap()
                                    : QVariantMap();
}

void EKycStepFourNotifier::setFourPointOneRequestValue(const QString& key, const QVariant& value) {
  setMember(fourPointOneRequestModel(), key, value);
}

QVariantMap EKycStepFourNotifier::fourPointTwoRequest() const {
  return m_fourPointTwoRequestModel ? jsonToVariant(m_fourPointTwoRequestModel->toJson()).toMap()
                                    : QVariantMap();
}

void EKycStepFourNotifier::setFourPointTwoRequestValue(const QString& key, const QVariant& value) {
  setMember(fourPointTwoRequestModel(), key, value);
}

QVariantMap EKycStepFourNotifier::leadInfo41Data() const {
  return m_leadInfoResponseModel41 ? jsonToVariant(m_leadInfoResponseModel41->data.toJson()).toMap()
                                   : QVariantMap();
}

void EKycStepFourNotifier::setLeadInfo41DataValue(const QString& key, const QVariant& value) {
  setMember(leadInfoResponseModel41().data, key, value);
}

QVariantMap EKycStepFourNotifier::leadInfo42Data() const {
  return m_leadInfoResponseModel ? jsonToVariant(m_leadInfoResponseModel->data.toJson()).toMap()
                                 : QVariantMap();
}

QVariantList EKycStepFourNotifier::cardsVariant() const {
  QVariantList list;
  for (const EKycCard& card : m_cards) list.append(jsonToVariant(card.toJson()));
  return list;
}

void EKycStepFourNotifier::setErrorGender() {
  m_errorGender = false;
  emit changed();
}
void EKycStepFourNotifier::setReceiveCardAt(int value) {
  m_receiveCardAt = value;
  emit changed();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError() {
  m_isReceiveAtCurrentAddressProvinceError = false;
  emit changed();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError() {
  m_isReceiveAtCurrentAddressDistrictError = false;
  emit changed();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError() {
  m_isReceiveAtCurrentAddressWardError = false;
  emit changed();
}
void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool value) {
  m_isReceiveAtCurrentAddressAddressError = value;
  emit changed();
}
void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool value) {
  m_residentalFourPointOneAddressError = value;
  emit changed();
}
void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool value) {
  m_currentFourPointOneAddressError = value;
  emit changed();
}
void EKycStepFourNotifier::setCurrentFourPointOneCityError() { emit changed(); }
void EKycStepFourNotifier::setCurrentFourPointOneDistrictError() { emit changed(); }
void EKycStepFourNotifier::setCurrentFourPointOneWardError() { emit changed(); }
void EKycStepFourNotifier::setIsLoading(bool value) {
  m_isLoading = value;
  emit changed();
}
void EKycStepFourNotifier::setUsePermantAddressAsCurrentAddress(bool value) {
  m_usePermantAddressAsCurrentAddress = value;
  emit changed();
}
void EKycStepFourNotifier::setSelectedUsesIndex(int value) {
  m_selectedUsesIndex = value;
  emit changed();
}
void EKycStepFourNotifier::setShouldEnableUserNameRegisterLumo(bool value) {
  m_shouldEnableUserNameRegisterLumo = value;
  emit changed();
}
void EKycStepFourNotifier::setErrCardRegister() {
  m_errCardRegister.clear();
  emit changed();
}
void EKycStepFourNotifier::setOpenVirtualCard(int value) {
  m_openVirtualCard = value;
  emit changed();
}
void EKycStepFourNotifier::setErrorVirtualCard() {
  m_errorVirtualCard.clear();
  emit changed();
}
void EKycStepFourNotifier::setErrorReceiveCardBrannchCode() {
  m_errorReceiveCardBrannchCode = false;
  emit changed();
}
void EKycStepFourNotifier::setOpenPrimeCard(int value) {
  m_openPrimeCard = value;
  emit changed();
}
void EKycStepFourNotifier::setDaoNumber(const QString& value) { m_daoNumber = value; }

QCoro::Task<bool> EKycStepFourNotifier::loadProvinceLists(StepFourApi& api) {
  QPointer<EKycStepFourNotifier> self(this);
  const auto all = co_await api.getProvinceNotHasBranch();
  if (!self) co_return false;
  m_provinceInfos = all.data.provinceInfos;
  const auto withBranch = co_await api.getProvinceHasBranch();
  if (!self) co_return false;
  m_provinceInfosHasBrannch = withBranch.data.provinceInfos;
  co_return true;
}

QCoro::Task<> EKycStepFourNotifier::loadLeadInfo41() {
  QPointer<EKycStepFourNotifier> self(this);
  m_isLoadedLeadInfo42 = false;
  try {
    StepFourApi api;
    LeadInfoResponseModel41 reply = co_await api.getLeadInfo41();
    if (!self) co_return;
    m_leadInfoResponseModel41 = reply;
    const auto& d = reply.data;
    m_selectedUsesIndex = std::max(0, int(usesCodes().indexOf(q(d.uses))));
    m_usePermantAddressAsCurrentAddress = d.isUseCurAddress;
    FourPointOneRequestModel model;
    model.gender = d.gender;
    model.isUSCitizen = false;
    model.residentialProvince = d.residentialProvince;
    model.residentialProvinceCode = d.residentialProvinceCode;
    model.residentialDistrict = d.residentialDistrict;
    model.residentialDistrictCode = d.residentialDistrictCode;
    model.residentialWard = d.residentialWard;
    model.residentialWardCode = d.residentialWardCode;
    model.residentialAddress = d.residentialAddress;
    model.isUseCurAddress = d.isUseCurAddress;
    model.currentProvince = d.currentProvince;
    model.currentDistrict = d.currentDistrict;
    model.currentWard = d.currentWard;
    model.currentProvinceCode = d.currentProvinceCode;
    model.currentDistrictCode = d.currentDistrictCode;
    model.currentWardCode = d.currentWardCode;
    model.currentAddress = d.currentAddress;
    model.uses = d.uses;
    m_fourPointOneRequestModel = model;

    if (!co_await loadProvinceLists(api)) co_return;
    m_isLoadedLeadInfo41 = true;
    emit changed();
  } catch (const std::exception& e) {
    logError(e);
  }
}

QCoro::Task<> EKycStepFourNotifier::loadLeadInfo42() {
  QPointer<EKycStepFourNotifier> self(this);
  m_isLoadedLeadInfo42 = false;
  try {
    StepFourApi api;
    LeadInfoResponseModel reply = co_await api.getLeadInfo42();
    if (!self) co_return;
    m_leadInfoResponseModel = reply;
    const auto& d = reply.data;
    const bool permanent = d.isUseCurAddress;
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
    model.receiveAtHomeDetail = permanent ? d.residentialAddress : d.currentAddress;
    model.receiveAtHomeDistrict = permanent ? d.residentialDistrict : d.currentDistrict;
    model.receiveAtHomeDistrictCode = permanent ? d.residentialDistrictCode : d.currentDistrictCode;
    model.receiveAtHomeProvince = permanent ? d.residentialProvince : d.currentProvince;
    model.receiveAtHomeProvinceCode = permanent ? d.residentialProvinceCode : d.currentProvinceCode;
    model.receiveAtHomeWards = permanent ? d.residentialWard : d.currentWard;
    model.receiveAtHomeWardsCode = permanent ? d.residentialWardCode : d.currentWardCode;
    model.receiveCardBranchCode = d.receiveCardBranchCode;
    model.receiveCardBranchAddress = d.receiveCardBranchAddress;
    model.receiveCardBranchProvince = d.receiveCardBranchProvince;
    model.receiveCardBranchProvinceCode = d.receiveCardBranchProvinceCode;
    model.receiveCardBranchDistrict = d.receiveCardBranchDistrict;
    model.receiveCardBranchDistrictCode = d.receiveCardBranchDistrictCode;
    model.receiveCardBranchName = d.receiveCardBranchName;
    model.secretQuestion = d.secretQuestion;
    model.userNameRegisterLumo = d.isZQTUserNamelExist ? d.userNameRegisterLumo : d.phone;
    m_fourPointTwoRequestModel = model;

    setShouldEnableUserNameRegisterLumo(d.isZQTUserNamelExist);
    m_daoNumber = q(daoCode);
    m_openPrimeCard = !d.isRegisterCard ? -1 : (*d.isRegisterCard ? 0 : 1);
    m_openVirtualCard = !d.isRegisterCardVirtual ? -1 : (*d.isRegisterCardVirtual ? 0 : 1);

    if (!co_await loadProvinceLists(api)) co_return;
    m_isLoadedLeadInfo42 = true;
    getDAO();
  } catch (const std::exception& e) {
    logError(e);
  }
}

QCoro::Task<> EKycStepFourNotifier::getListCards() {
  QPointer<EKycStepFourNotifier> self(this);
  try {
    StepFourApi api;
    const auto reply = co_await api.getListCards();
    if (!self) co_return;
    m_cards = reply.data.lstCard;
    // Offers arriving before the lead data leave the lead's own choice standing.
    if (m_fourPointTwoRequestModel && !m_cards.empty())
      m_fourPointTwoRequestModel->cardRegister = m_cards.front().cardType;
    emit changed();
  } catch (const std::exception& e) {
    logError(e);
  }
}

QCoro::Task<> EKycStepFourNotifier::getDAO() {
  QPointer<EKycStepFourNotifier> self(this);
  m_daoError.clear();
  m_daoName.clear();
  emit changed();
  try {
    const QString number = m_daoNumber;
    if (number.size() >= 4 && number.size() <= 6) {
      StepFourApi api;
      const auto reply = co_await api.getDAO(number);
      if (!self) co_return;
      m_daoName = q(reply.data.name);
      if (m_daoName.isEmpty()) m_daoError = QStringLiteral("Mã DAO Không chính xác");
    }
    if (m_fourPointTwoRequestModel) m_fourPointTwoRequestModel->daoCode = u8(number);
    emit changed();
  } catch (const std::exception& e) {
    logError(e);
  }
}

bool EKycStepFourNotifier::validateFourPointOne() {
  const FourPointOneRequestModel& m = fourPointOneRequestModel();
  bool ok = true;
  if (m.gender.empty()) {
    ok = false;
    m_errorGender = true;
    emit changed();
  }
  if (!m.isUseCurAddress && (m.currentProvinceCode.empty() || m.currentDistrictCode.empty() ||
                             m.currentWardCode.empty())) {
    ok = false;
  }
  if (m.residentialProvinceCode.empty() || m.residentialDistrictCode.empty() ||
      m.residentialWardCode.empty()) {
    ok = false;
  }
  return ok;
}

bool EKycStepFourNotifier::isEmailValid(const QString& text) {
  static const QRegularExpression pattern(
      QStringLiteral("^[a-zA-Z0-9.a-zA-Z0-9.!#$%&'*+-/=?^_`{|}~]+@[a-zA-Z0-9]+\\.[a-zA-Z]+"));
  return pattern.match(text).hasMatch();
}

QString EKycStepFourNotifier::emailRuleError(const QString& email) const {
  if (email.isEmpty()) return QStringLiteral("Vui lòng nhập địa chỉ email");
  if (!isEmailValid(email)) return QStringLiteral("Địa chỉ email không hợp lệ");
  return QString();
}

bool EKycStepFourNotifier::validateUsernameLUMO() {
  static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9@_.-]{6,50}\\z"));
  const QString text = q(fourPointTwoRequestModel().userNameRegisterLumo);
  bool ok = false;
  if (text.isEmpty()) {
    m_userNameError = QStringLiteral("Vui lòng nhập tên đăng nhập");
  } else if (text.size() < 6 || !pattern.match(text).hasMatch()) {
    m_userNameError = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
  } else {
    m_userNameError.clear();
    ok = true;
  }
  emit changed();
  return ok;
}

void EKycStepFourNotifier::validateEmail() {
  m_emailError = emailRuleError(q(fourPointTwoRequestModel().email));
  emit changed();
}

bool EKycStepFourNotifier::validateFourPointTwo(int routeId) {
  const FourPointTwoRequestModel& m = fourPointTwoRequestModel();
  bool ok = true;
  if (m.userNameRegisterLumo.empty()) {
    m_userNameError = QStringLiteral("Vui lòng nhập tên đăng nhập");
    ok = false;
  }
  m_emailError = emailRuleError(q(m.email));
  if (!m_emailError.isEmpty()) ok = false;
  if (m.isRegisterCard == true && m_cards.size() > 1 && m.cardRegister.empty()) {
    _showDialogChooseCard(routeId);
    ok = false;
  }
  if (!validateUsernameLUMO()) ok = false;
  if (m_openPrimeCard == -1) {
    m_errCardRegister = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
    ok = false;
  }
  if (m_openPrimeCard == 0) {
    if (m_openVirtualCard == -1) {
      m_errorVirtualCard =
          QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
      ok = false;
    } else {
      m_errCardRegister.clear();
    }
    if (m.answerQuestion.empty()) {
      m_answerError = QStringLiteral("Vui lòng nhập câu trả lời");
      ok = false;
    } else {
      m_answerError.clear();
    }
    if (m_receiveCardAt == 0) {
      if (m.receiveAtHomeProvinceCode.empty()) {
        m_isReceiveAtCurrentAddressProvinceError = true;
        ok = false;
      }
      if (m.receiveAtHomeDistrictCode.empty()) {
        m_isReceiveAtCurrentAddressDistrictError = true;
        ok = false;
      }
      if (m.receiveAtHomeWardsCode.empty()) {
        m_isReceiveAtCurrentAddressWardError = true;
        ok = false;
      }
      if (m.receiveAtHomeDetail.empty()) {
        m_isReceiveAtCurrentAddressAddressError = true;
        ok = false;
      }
    }
  }
  m_errorReceiveCardBrannchCode = m.receiveCardBranchCode.empty();
  if (m_errorReceiveCardBrannchCode) ok = false;
  emit changed();
  if (!ok) ToastHelper::show(QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
  return ok;
}

void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress() {
  setUsePermantAddressAsCurrentAddress(!m_usePermantAddressAsCurrentAddress);
  if (m_fourPointOneRequestModel)
    m_fourPointOneRequestModel->isUseCurAddress = m_usePermantAddressAsCurrentAddress;
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointOne(int) {
  QPointer<EKycStepFourNotifier> self(this);
  if (!validateFourPointOne()) {
    ToastHelper::showError(QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
    co_return;
  }
  FourPointOneRequestModel body = fourPointOneRequestModel();
  body.residentialAddress = leadInfoResponseModel41().data.residentialAddress;
  if (m_usePermantAddressAsCurrentAddress) {
    body.currentProvince = body.residentialProvince;
    body.currentProvinceCode = body.residentialProvinceCode;
    body.currentDistrict = body.residentialDistrict;
    body.currentDistrictCode = body.residentialDistrictCode;
    body.currentWard = body.residentialWard;
    body.currentWardCode = body.residentialWardCode;
    body.currentAddress = body.residentialAddress;
  }
  setIsLoading(true);
  try {
    StepFourApi api;
    const auto reply = co_await api.submitFourPointOne(body);
    if (!self) co_return;
    if (reply.status == "SUCCESS") {
      EventHelper::registerEvent(
          QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"), QStringLiteral("gender"),
          body.gender == "0" ? QStringLiteral("Male") : QStringLiteral("Female"));
      Navigator::instance().push(QStringLiteral("EKycStepFourPointTwo"));
    }
    setIsLoading(false);
  } catch (const std::exception& e) {
    logError(e);
    if (self) setIsLoading(false);  // the button would keep its spinner for good
  }
}

QCoro::Task<> EKycStepFourNotifier::submitFourPointTwo(int routeId) {
  QPointer<EKycStepFourNotifier> self(this);
  if (!validateFourPointTwo(routeId)) co_return;
  FourPointTwoRequestModel body = fourPointTwoRequestModel();
  body.emailRegisterLumo = body.email;
  body.email.clear();
  const bool noCard = body.isRegisterCard == false;
  if (noCard) {
    body.isRegisterCardVirtual = false;
    body.cardRegister.clear();
    body.answerQuestion.clear();
    body.receiveAtHomeDetail.clear();
    body.receiveAtHomeDistrict.clear();
    body.receiveAtHomeDistrictCode.clear();
    body.receiveAtHomeProvince.clear();
    body.receiveAtHomeProvinceCode.clear();
    body.receiveAtHomeWards.clear();
    body.receiveAtHomeWardsCode.clear();
  }
  const QString answer = noCard ? QStringLiteral("No") : QStringLiteral("Yes");
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"),
                             answer);
  EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"),
                             QStringLiteral("IDC_issue"), answer);
  setIsLoading(true);
  try {
    StepFourApi api;
    const auto reply = co_await api.submitFourPointTwo(body);
    if (!self) co_return;
    if (reply.status == "SUCCESS")
      Navigator::instance().push(QStringLiteral("EKycStepFourConfirm"));
    setIsLoading(false);
  } catch (const std::exception& e) {
    logError(e);
    if (self) setIsLoading(false);
  }
}

QCoro::Task<> EKycStepFourNotifier::registerOTPFinalStep(int) {
  QPointer<EKycStepFourNotifier> self(this);
  m_isLoadingRegisterOtp = true;
  emit changed();
  try {
    StepFourApi api;
    const auto reply = co_await api.registerOTPFinalStep();
    if (!self) co_return;
    m_isLoadingRegisterOtp = false;
    if (reply.status == "SUCCESS") {
      ControllerRegistry::instance().stepOne()->setSessionToConfirmed(
          q(reply.data.sessionToConfirmed));
      Navigator::instance().push(QStringLiteral("EKycOtp"),
                                 {{QStringLiteral("type"), QStringLiteral("OTP_STEP_FOUR")},
                                  {QStringLiteral("code"), QStringLiteral("LEAD-01")}});
    }
    emit changed();
  } catch (const std::exception& e) {
    logError(e);
    if (self) {
      m_isLoadingRegisterOtp = false;  // "Xác nhận" would spin for good
      emit changed();
    }
  }
}

QString EKycStepFourNotifier::accountType(const QString& accountNumber) {
  if (accountNumber.isEmpty()) return QStringLiteral("esothuong");
  if (accountNumber.size() == 10 && accountNumber.startsWith(QLatin1Char('0')))
    return QStringLiteral("phonenumber");
  return QStringLiteral("esodep");
}

QCoro::Task<> EKycStepFourNotifier::logEventEkycSuccess(QString accountNumber,
                                                        QString accountNumberTransactionId) {
  try {
    StepFourApi api;
    const auto lead = co_await api.getLeadInfo41();
    const QString cusType = q(lead.data.isEtb).toLower() == QLatin1String("true")
                                ? QStringLiteral("no")
                                : QStringLiteral("yes");
    EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS"),
                                {{QStringLiteral("cus_type"), cusType},
                                 {QStringLiteral("account_type"), accountType(accountNumber)},
                                 {QStringLiteral("transactionid"), accountNumberTransactionId}});
  } catch (const std::exception& e) {
    logError(e);
  }
}

int EKycStepFourNotifier::_showDialogChooseCard(int) {
  return showAlertDialog(QString::fromLatin1(kChooseCardDialog), QStringLiteral("Thông báo"),
                         {QStringLiteral("Vui lòng chọn một loại thẻ")},
                         {QStringLiteral("Đồng ý")});
}

}  // namespace ekyc
