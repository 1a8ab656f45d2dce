// Step two: the account number (the phone number, a special number found by its ending
// digits, or an ordinary one), held or released at the service.
#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "apis/models/response/step_two_response_model.h"
#include "components/ekyc_drop_down_button_model.h"
#include "flow.h"
#include "step_two/step_two_models.h"

namespace ekyc {

class Session;

class EKycStepTwoNotifier : public QObject {
  Q_OBJECT
  // By concern: where the step resumes, the search form, the result lists with their tabs, the
  // search button's busy flag, the release link's busy flag, the row being held.
  Q_PROPERTY(QString lastStep READ lastStep NOTIFY lastStepChanged)
  Q_PROPERTY(QString specialNumberType READ specialNumberType NOTIFY searchChanged)
  Q_PROPERTY(QString tailNumber READ tailNumber NOTIFY searchChanged)
  // The same four ranges for the whole run: a drop-down whose model stays keeps its entry.
  Q_PROPERTY(QList<ekyc::EKycDropDownButtonModel> tailNumberTypes READ tailNumberTypes CONSTANT)
  Q_PROPERTY(int selectedTailNumberType READ selectedTailNumberType NOTIFY searchChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(QList<ekyc::EKycAccountRow> lstEKycAccountListModel READ accountRows NOTIFY listsChanged)
  // The rows of the chosen length group.
  Q_PROPERTY(QList<ekyc::EKycAccountRow> shownAccounts READ shownAccounts NOTIFY listsChanged)
  Q_PROPERTY(int selectedEKycStepTwoSelectButtonIndex READ selectedEKycStepTwoSelectButtonIndex
                 NOTIFY listsChanged)
  Q_PROPERTY(QList<ekyc::EKycStepTwoSelectButtonModel> lstEKycStepTwoSelectButtonModel READ
                 lstEKycStepTwoSelectButtonModel NOTIFY listsChanged)
  Q_PROPERTY(
      int currentSelectedAccountLength READ getCurrentSelectedAccountLength NOTIFY listsChanged)
  Q_PROPERTY(
      bool isLoadingUnselectedAccount READ isLoadingUnselectedAccount NOTIFY releaseLoadingChanged)
  Q_PROPERTY(QString selectingAccountNumber READ selectingAccountNumber NOTIFY selectingChanged)

 public:
  static constexpr const char* kTypePhoneNumber = "SPECIAL_NUMBER_TYPE_PHONE_NUMBER";
  static constexpr const char* kTypeTailNumber = "SPECIAL_NUMBER_TYPE_TAIL_NUMBER";

  explicit EKycStepTwoNotifier(Session& session, QObject* parent = nullptr);

  QString lastStep() const { return m_lastStep; }
  QString specialNumberType() const { return m_specialNumberType; }
  QString tailNumber() const { return m_tailNumber; }
  bool isLoading() const { return m_isLoading; }
  // Worded when read: the screen, made once the host chose the language, reads it then.
  QList<EKycDropDownButtonModel> tailNumberTypes() const { return tailNumberTypeEntries(); }
  int selectedTailNumberType() const { return m_selectedTailNumberType; }
  const QList<EKycAccountListModel>& lstEKycAccountListModel() const {
    return m_lstEKycAccountListModel;
  }
  bool isLoadingUnselectedAccount() const { return m_isLoadingUnselectedAccount; }
  int selectedEKycStepTwoSelectButtonIndex() const {
    return m_selectedEKycStepTwoSelectButtonIndex;
  }
  const QList<EKycStepTwoSelectButtonModel>& lstEKycStepTwoSelectButtonModel() const {
    return m_lstEKycStepTwoSelectButtonModel;
  }
  QString selectingAccountNumber() const { return m_selectingAccountNumber; }
  QList<EKycAccountRow> accountRows() const;
  QList<EKycAccountRow> shownAccounts() const;

  Q_INVOKABLE void setLastStep(const QString& value);
  Q_INVOKABLE void initTailNumberTypeDropDownButtonList();
  static QList<EKycDropDownButtonModel> tailNumberTypeEntries();
  Q_INVOKABLE void setSpecialNumberType(const QString& value);
  Q_INVOKABLE void setTailNumber(const QString& value);
  Q_INVOKABLE void setSelectedTailNumberType(int value);
  void setIsLoading(bool flag);
  void setIsLoadingUnselectedAccount(bool flag);
  Q_INVOKABLE void setSelectedEKycStepTwoSelectButtonIndex(int value);
  void setSelectingAccountNumber(const QString& value);
  Q_INVOKABLE void clearSearchWhenSelectPhoneNumber();
  Q_INVOKABLE int getCurrentSelectedAccountLength() const;
  void clearData();

  // The ending-digits field's handler: stores the text and picks the range from its length.
  Q_INVOKABLE void onTailNumberChanged(const QString& text);
  static int tailNumberTypeForLength(int length);
  // The group label of list "vipN".
  static QString lengthGroupName(int n);
  // Paid flag of the choose event: "no" for a free number.
  static QString paidFlag(const QString& fee);
  // Where the step continues after a hold or release; nullopt: it stays.
  static std::optional<RouteTarget> nextStep(const QString& lastStep);

  // The route id is the step-two screen's.
  QCoro::Task<> searchSpecialAccount(int routeId = 0);
  QCoro::Task<> selectSpecialAccount(int routeId, EKycAccountListModel row);
  // From the screen: the row at `index` of lstEKycAccountListModel.
  QCoro::Task<> selectSpecialAccountAt(int routeId, int index);
  QCoro::Task<> uselectedSpecialAccount(int routeId = 0);
  Q_INVOKABLE void navigateStep(int routeId = 0);

 signals:
  void lastStepChanged();
  void searchChanged();
  void listsChanged();
  void loadingChanged();
  void releaseLoadingChanged();
  void selectingChanged();

 private:
  void clearSelectingAccountNumber() { setSelectingAccountNumber(QString()); }
  void onSearchReply(const SearchSpecialAccountResponseModel& reply, const QString& range);

  Session& m_session;
  QString m_lastStep;
  QString m_specialNumberType = QString::fromLatin1(kTypePhoneNumber);
  QString m_tailNumber;
  bool m_isLoading = false;
  QList<EKycDropDownButtonModel> m_tailNumberTypes = tailNumberTypeEntries();
  int m_selectedTailNumberType = 0;
  QList<EKycAccountListModel> m_lstEKycAccountListModel;
  bool m_isLoadingUnselectedAccount = false;
  int m_selectedEKycStepTwoSelectButtonIndex = 0;
  QList<EKycStepTwoSelectButtonModel> m_lstEKycStepTwoSelectButtonModel;
  QString m_selectingAccountNumber;
};

}  // namespace ekyc
