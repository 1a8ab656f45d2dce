// Step four: personal details (4.1) and services (4.2) - loads with their prefill rules,
// validation, submits, staff-code lookup, card offers, the final OTP request and the success
// event.
#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "apis/models/request/step_four_request_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/province_response_model.h"
#include "flow.h"

namespace ekyc {

class Session;

class EKycStepFourNotifier : public QObject {
  Q_OBJECT
  // By concern: each screen's choices and its field messages, the loaded flags, the two busy
  // flags, the card offers, the staff-code lookup.
  Q_PROPERTY(bool errorGender READ errorGender NOTIFY personalErrorsChanged)
  Q_PROPERTY(bool residentalFourPointOneAddressError READ residentalFourPointOneAddressError NOTIFY
                 personalErrorsChanged)
  Q_PROPERTY(bool currentFourPointOneAddressError READ currentFourPointOneAddressError NOTIFY
                 personalErrorsChanged)
  Q_PROPERTY(bool usePermantAddressAsCurrentAddress READ usePermantAddressAsCurrentAddress NOTIFY
                 personalChanged)
  Q_PROPERTY(int selectedUsesIndex READ selectedUsesIndex NOTIFY personalChanged)
  Q_PROPERTY(int receiveCardAt READ receiveCardAt NOTIFY servicesChanged)
  Q_PROPERTY(int openVirtualCard READ openVirtualCard NOTIFY servicesChanged)
  Q_PROPERTY(int openPrimeCard READ openPrimeCard NOTIFY servicesChanged)
  Q_PROPERTY(bool shouldEnableUserNameRegisterLumo READ shouldEnableUserNameRegisterLumo NOTIFY
                 servicesChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressProvinceError READ isReceiveAtCurrentAddressProvinceError
                 NOTIFY servicesErrorsChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressDistrictError READ isReceiveAtCurrentAddressDistrictError
                 NOTIFY servicesErrorsChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressWardError READ isReceiveAtCurrentAddressWardError NOTIFY
                 servicesErrorsChanged)
  Q_PROPERTY(bool isReceiveAtCurrentAddressAddressError READ isReceiveAtCurrentAddressAddressError
                 NOTIFY servicesErrorsChanged)
  Q_PROPERTY(QString emailError READ emailError NOTIFY servicesErrorsChanged)
  Q_PROPERTY(QString userNameError READ userNameError NOTIFY servicesErrorsChanged)
  Q_PROPERTY(QString errCardRegister READ errCardRegister NOTIFY servicesErrorsChanged)
  Q_PROPERTY(QString errorVirtualCard READ errorVirtualCard NOTIFY servicesErrorsChanged)
  Q_PROPERTY(QString answerError READ answerError NOTIFY servicesErrorsChanged)
  Q_PROPERTY(bool errorReceiveCardBrannchCode READ errorReceiveCardBrannchCode NOTIFY
                 servicesErrorsChanged)
  Q_PROPERTY(bool isLoadedLeadInfo41 READ isLoadedLeadInfo41 NOTIFY loadedChanged)
  Q_PROPERTY(bool isLoadedLeadInfo42 READ isLoadedLeadInfo42 NOTIFY loadedChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool isLoadingRegisterOtp READ isLoadingRegisterOtp NOTIFY registerOtpLoadingChanged)
  Q_PROPERTY(QString daoName READ daoName NOTIFY daoChanged)
  Q_PROPERTY(QString daoNumber READ daoNumber NOTIFY daoChanged)
  Q_PROPERTY(QString daoError READ daoError NOTIFY daoChanged)

 public:
  static constexpr const char* kDaoReferral = "19655";
  static constexpr const char* kChooseCardDialog = "alert_dialog_choose_card";
  // A code's position is also the id of its drop-down entry and the value of selectedUsesIndex, so
  // reordering this list means reordering the names in StepFourScreen::usesEntries too.
  static const QStringList& usesCodes();

  explicit EKycStepFourNotifier(Session& session, QObject* parent = nullptr);

  bool errorGender() const { return m_errorGender; }
  int receiveCardAt() const { return m_receiveCardAt; }
  bool isReceiveAtCurrentAddressProvinceError() const {
    return m_isReceiveAtCurrentAddressProvinceError;
  }
  bool isReceiveAtCurrentAddressDistrictError() const {
    return m_isReceiveAtCurrentAddressDistrictError;
  }
  bool isReceiveAtCurrentAddressWardError() const { return m_isReceiveAtCurrentAddressWardError; }
  bool isReceiveAtCurrentAddressAddressError() const {
    return m_isReceiveAtCurrentAddressAddressError;
  }
  bool residentalFourPointOneAddressError() const { return m_residentalFourPointOneAddressError; }
  bool currentFourPointOneAddressError() const { return m_currentFourPointOneAddressError; }
  bool isLoading() const { return m_isLoading; }
  bool usePermantAddressAsCurrentAddress() const { return m_usePermantAddressAsCurrentAddress; }
  int selectedUsesIndex() const { return m_selectedUsesIndex; }
  bool isLoadedLeadInfo42() const { return m_isLoadedLeadInfo42; }
  bool isLoadedLeadInfo41() const { return m_isLoadedLeadInfo41; }
  bool shouldEnableUserNameRegisterLumo() const { return m_shouldEnableUserNameRegisterLumo; }
  QString emailError() const { return m_emailError; }
  QString userNameError() const { return m_userNameError; }
  QString errCardRegister() const { return m_errCardRegister; }
  int openVirtualCard() const { return m_openVirtualCard; }
  QString errorVirtualCard() const { return m_errorVirtualCard; }
  QString answerError() const { return m_answerError; }
  bool errorReceiveCardBrannchCode() const { return m_errorReceiveCardBrannchCode; }
  int openPrimeCard() const { return m_openPrimeCard; }
  // Hands out the stored vector itself, so element references and positions taken from it hold
  // only until the offers change. Callers that keep a card copy its cardType.
  const std::vector<EKycCard>& cards() const { return m_cards; }
  QString daoName() const { return m_daoName; }
  QString daoNumber() const { return m_daoNumber; }
  QString daoError() const { return m_daoError; }
  bool isLoadingRegisterOtp() const { return m_isLoadingRegisterOtp; }

  // The forms and loaded data; each is null before its load stored it. Pages edit the forms
  // through the operations above, which announce every change.
  const FourPointOneRequestModel* fourPointOneRequestModel() const {
    return ptr(m_fourPointOneRequestModel);
  }
  const FourPointTwoRequestModel* fourPointTwoRequestModel() const {
    return ptr(m_fourPointTwoRequestModel);
  }
  const LeadInfoResponseModel* leadInfoResponseModel() const {
    return ptr(m_leadInfoResponseModel);
  }
  const LeadInfoResponseModel41* leadInfoResponseModel41() const {
    return ptr(m_leadInfoResponseModel41);
  }
  const std::vector<ProvinceInfos>* provinceInfos() const { return ptr(m_provinceInfos); }
  const std::vector<ProvinceInfos>* provinceInfosHasBrannch() const {
    return ptr(m_provinceInfosHasBrannch);
  }


  // The clear* lower a field message; the notify* only tell the listeners.
  Q_INVOKABLE void clearErrorGender();
  // Sets the index the page shows. The form's isReceiveAtHome is a separate value, which
  // StepFourScreen::chooseReceiveAt writes just before calling this.
  Q_INVOKABLE void setReceiveCardAt(int value);
  Q_INVOKABLE void clearIsReceiveAtCurrentAddressProvinceError();
  Q_INVOKABLE void clearIsReceiveAtCurrentAddressDistrictError();
  Q_INVOKABLE void clearIsReceiveAtCurrentAddressWardError();
  // Takes a value, unlike the clear* methods, because the page calls it when the street field
  // loses focus: true if the text is empty, false otherwise.
  Q_INVOKABLE void setIsReceiveAtCurrentAddressAddressError(bool value);
  Q_INVOKABLE void setResidentalFourPointOneAddressError(bool value);
  Q_INVOKABLE void setCurrentFourPointOneAddressError(bool value);
  // These three carry no value, since the page has already stored the chosen province, district or
  // ward by the time it calls them.
  Q_INVOKABLE void notifyCurrentFourPointOneCityError();
  Q_INVOKABLE void notifyCurrentFourPointOneDistrictError();
  Q_INVOKABLE void notifyCurrentFourPointOneWardError();
  void setIsLoading(bool value);
  Q_INVOKABLE void setUsePermantAddressAsCurrentAddress(bool value);
  Q_INVOKABLE void setSelectedUsesIndex(int value);
  Q_INVOKABLE void setShouldEnableUserNameRegisterLumo(bool value);
  Q_INVOKABLE void clearErrCardRegister();
  Q_INVOKABLE void setOpenVirtualCard(int value);
  Q_INVOKABLE void clearErrorVirtualCard();
  Q_INVOKABLE void clearErrorReceiveCardBrannchCode();
  Q_INVOKABLE void setOpenPrimeCard(int value);
  // Called with the field's text on each edit, whereas the lookup in getDAO waits until the field
  // is left.
  Q_INVOKABLE void setDaoNumber(const QString& value);

  // The pages' edits of the two forms (ekyc_step_four_forms.cpp). Each is announced with its
  // form (personalChanged / servicesChanged) and, where it lowers a message, its errors; each
  // does nothing before its form's load.
  void chooseGender(const QString& tag);
  void chooseUSCitizen(bool isUSCitizen);
  void setPermanentStreet(const QString& text);  // the lead holds it: the submit reads it there
  void leavePermanentStreet();                   // an empty street shows its message
  void setCurrentStreet(const QString& text);
  void leaveCurrentStreet();
  bool chooseUses(int index);
  void setUserName(const QString& text);
  void setEmail(const QString& text);
  void chooseOpenCard(int index);  // 0 yes, 1 no
  void chooseCard(int index);      // of cards(); -1 for none
  void chooseVirtualCard(int index);
  void chooseQuestion(int index);  // of the security questions
  void setAnswer(const QString& text);
  void chooseReceiveAt(int index);  // 0 at home, 1 at a branch
  void setHomeStreet(const QString& text);
  void leaveHomeStreet();
  // A new province empties the district and the branch, a new district the branch.
  void chooseBranchProvince(const QString& code, const QString& name);
  void chooseBranchDistrict(const QString& code, const QString& name);
  void chooseBranch(const QString& code, const QString& address, const QString& name);
  static const QStringList& questionCodes();  // "SQM", "SQS"
  // Every message of 4.2 lowered: they belong to the visit whose submit raised them.
  void clearServicesErrors();

  // One level ("province", "district", "ward") of an address chosen in a picker: stored in the
  // form (the permanent one in the lead too), the levels below it emptied, its message lowered
  // where the level has one. False before the form's load or for an unknown level.
  bool choosePermanentAddress(const QString& level, const QString& code, const QString& name);
  bool chooseCurrentAddress(const QString& level, const QString& code, const QString& name);
  bool chooseHomeAddress(const QString& level, const QString& code, const QString& name);

  // The task carries no result, so its end does not tell success from failure. Check
  // isLoadedLeadInfo41 or isLoadedLeadInfo42 after awaiting the matching load.
  QCoro::Task<> loadLeadInfo41();
  QCoro::Task<> loadLeadInfo42();
  // Page 4.2 starts this right after loadLeadInfo42 without waiting for it, so the offers and the
  // form can arrive in either order.
  QCoro::Task<> getListCards();
  // Takes no argument because the number comes from setDaoNumber beforehand. Name, number and
  // error share daoChanged, so a view reads all three again together.
  QCoro::Task<> getDAO();
  Q_INVOKABLE bool validateFourPointOne();
  Q_INVOKABLE bool validateFourPointTwo(int routeId = 0);
  Q_INVOKABLE bool validateUsernameLUMO();
  Q_INVOKABLE void validateEmail();
  Q_INVOKABLE static bool isEmailValid(const QString& text);
  Q_INVOKABLE void checkUsePermantAddressAsCurrentAddress();
  // The submits return tasks and are not invokable from QML; StepFourScreen starts them and passes
  // on the route id.
  QCoro::Task<> submitFourPointOne(int routeId = 0);
  QCoro::Task<> submitFourPointTwo(int routeId = 0);
  QCoro::Task<> registerOTPFinalStep(int routeId = 0);
  // The strings are taken by value on purpose: a coroutine copies its parameters into its frame,
  // while a reference could dangle once the caller's string is gone after the first suspension.
  QCoro::Task<> logEventEkycSuccess(QString accountNumber, QString accountNumberTransactionId);
  int _showDialogChooseCard(int routeId);

  // The account kind reported by the success event.
  static QString accountType(const QString& accountNumber);

 signals:
  void personalChanged();
  void personalErrorsChanged();
  void servicesChanged();
  void servicesErrorsChanged();
  void loadedChanged();
  void loadingChanged();
  void registerOtpLoadingChanged();
  void cardsChanged();  // the offers (cards()), which the services page shows
  void daoChanged();

 private:
  template <class T>
  static T* ptr(std::optional<T>& value) {
    return value ? &*value : nullptr;
  }
  template <class T>
  static const T* ptr(const std::optional<T>& value) {
    return value ? &*value : nullptr;
  }
  void setIsLoadingRegisterOtp(bool value);
  // Opens the page that follows `from` on the road.
  static void pushNext(flow::Step from);
  void storeLeadInfo41(const LeadInfoResponseModel41& reply);
  void storeLeadInfo42(const LeadInfoResponseModel& reply);
  // Both province lists (all, and those with a branch), each stored as it arrives; true when
  // both were.
  QCoro::Task<bool> loadProvinceLists();
  QString emailRuleError(const QString& email) const;

  Session& m_session;
  bool m_errorGender = false;
  // 0 stands for delivery to the home address, which is also the starting choice; any other index
  // stands for pickup elsewhere.
  int m_receiveCardAt = 0;
  bool m_isReceiveAtCurrentAddressProvinceError = false;
  bool m_isReceiveAtCurrentAddressDistrictError = false;
  bool m_isReceiveAtCurrentAddressWardError = false;
  bool m_isReceiveAtCurrentAddressAddressError = false;
  bool m_residentalFourPointOneAddressError = false;
  bool m_currentFourPointOneAddressError = false;
  // While this is true, StepFourScreen ignores further submits from either page, so a second tap
  // does not start a second request.
  bool m_isLoading = false;
  // Starts as true, so the current address counts as the same as the permanent one until the
  // customer says otherwise.
  bool m_usePermantAddressAsCurrentAddress = true;
  // Starts at 0, the id of the first entry in the drop-down, so a purpose is shown before the
  // customer picks one.
  int m_selectedUsesIndex = 0;
  std::optional<FourPointOneRequestModel> m_fourPointOneRequestModel;
  std::optional<FourPointTwoRequestModel> m_fourPointTwoRequestModel;
  // Kept apart from the optionals below, because a stored lead alone does not say that everything
  // its page needs has arrived.
  bool m_isLoadedLeadInfo42 = false;
  bool m_isLoadedLeadInfo41 = false;
  std::optional<LeadInfoResponseModel> m_leadInfoResponseModel;
  std::optional<std::vector<ProvinceInfos>> m_provinceInfos;
  std::optional<LeadInfoResponseModel41> m_leadInfoResponseModel41;
  std::optional<std::vector<ProvinceInfos>> m_provinceInfosHasBrannch;
  bool m_shouldEnableUserNameRegisterLumo = true;
  QString m_emailError;
  QString m_userNameError;
  QString m_errCardRegister;
  // -1 means no answer yet, so neither option is shown as chosen; 0 means the card is wanted and
  // another index means it is not. m_openPrimeCard follows the same scheme.
  int m_openVirtualCard = -1;
  QString m_errorVirtualCard;
  QString m_answerError;
  bool m_errorReceiveCardBrannchCode = false;
  int m_openPrimeCard = -1;
  // Not an optional, so an empty vector stands both for offers not yet fetched and for no offers
  // at all.
  std::vector<EKycCard> m_cards;
  QString m_daoName;
  QString m_daoNumber;
  QString m_daoError;
  // Separate from m_isLoading and announced by its own signal, so a view can follow the final OTP
  // request without reacting to the other loads.
  bool m_isLoadingRegisterOtp = false;
};

}  // namespace ekyc
