#include "step_two/ekyc_step_two_notifier.h"

#include "apis/step_two_api.h"
#include "flow.h"
#include "session.h"
#include "helpers/console.h"
#include "helpers/event_helper.h"
#include "helpers/guarded_action.h"
#include "helpers/navigator.h"
#include "helpers/qt_text.h"

namespace ekyc {

namespace {
const QString kNumberInput = QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT");
const QString kNumberInputInsAdj = QStringLiteral("REGISTER_ESODEP_NUMBER_INPUT_INS_ADJ");

// Reports one choice under both event names, with the same length but its own type label for each.
// The phone number, for example, goes out as "lucky_account" and as "Phonenumber", both with
// length "10".
void sendNumberEvents(const QString& accountType, const QString& adjustedType,
                      const QString& length) {
  EventHelper::registerEvents(kNumberInput, {{QStringLiteral("account_type"), accountType},
                                             {QStringLiteral("account_length"), length}});
  EventHelper::registerEvents(kNumberInputInsAdj, {{QStringLiteral("account_type"), adjustedType},
                                                   {QStringLiteral("account_length"), length}});
}
}  // namespace

EKycStepTwoNotifier::EKycStepTwoNotifier(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {}

// Kept for navigateStep(); clearData() leaves it alone.
void EKycStepTwoNotifier::setLastStep(const QString& value) {
  m_lastStep = value;
  emit lastStepChanged();
}

QList<EKycDropDownButtonModel> EKycStepTwoNotifier::tailNumberTypeEntries() {
  return {
      {0, tr("3 đến 6 số"), QStringLiteral("3-6")},
      {1, tr("7 đến 9 số"), QStringLiteral("7-9")},
      {2, tr("10 đến 12 số"), QStringLiteral("10-12")},
      {3, tr("13 đến 15 số"), QStringLiteral("13-15")},
  };
}

void EKycStepTwoNotifier::initTailNumberTypeDropDownButtonList() {
  m_tailNumberTypes = tailNumberTypeEntries();
}

void EKycStepTwoNotifier::setSpecialNumberType(const QString& value) {
  m_specialNumberType = value;
  emit searchChanged();
}

void EKycStepTwoNotifier::setTailNumber(const QString& value) {
  if (m_tailNumber == value) return;
  m_tailNumber = value;
  emit searchChanged();
}

void EKycStepTwoNotifier::setSelectedTailNumberType(int value) {
  m_selectedTailNumberType = value;
  emit searchChanged();
}

void EKycStepTwoNotifier::setIsLoading(bool flag) {
  m_isLoading = flag;
  emit loadingChanged();
}

// Separate from the search flag and with its own signal, so going on with a normal account does
// not show the search as busy.
void EKycStepTwoNotifier::setIsLoadingUnselectedAccount(bool flag) {
  m_isLoadingUnselectedAccount = flag;
  emit releaseLoadingChanged();
}

void EKycStepTwoNotifier::setSelectedEKycStepTwoSelectButtonIndex(int value) {
  m_selectedEKycStepTwoSelectButtonIndex = value;
  emit listsChanged();
}

void EKycStepTwoNotifier::setSelectingAccountNumber(const QString& value) {
  m_selectingAccountNumber = value;
  emit selectingChanged();
}

// Resets the search and its results and tells the page. Unlike clearData(), it leaves the busy
// flags and the number being selected as they are.
void EKycStepTwoNotifier::clearSearchWhenSelectPhoneNumber() {
  m_specialNumberType = QString::fromLatin1(kTypePhoneNumber);
  m_tailNumber.clear();
  m_selectedTailNumberType = 0;
  m_selectedEKycStepTwoSelectButtonIndex = 0;
  m_lstEKycAccountListModel = {};
  m_lstEKycStepTwoSelectButtonModel = {};
  emit searchChanged();
  emit listsChanged();
}

// Gives the account length of the selected tab, so a tab with value "7" gives 7. The index is 0
// even while there are no tabs, hence the range check; 0 means no usable tab.
int EKycStepTwoNotifier::getCurrentSelectedAccountLength() const {
  const int index = m_selectedEKycStepTwoSelectButtonIndex;
  if (index < 0 || index >= m_lstEKycStepTwoSelectButtonModel.size()) return 0;
  bool ok = false;
  const int length = m_lstEKycStepTwoSelectButtonModel.at(index).value.toInt(&ok);
  return ok ? length : 0;
}

// Announced: a step-two page under the next step shows the fresh search when the applicant
// comes back, not rows and a search type that the controller no longer holds.
void EKycStepTwoNotifier::clearData() {
  clearSearchWhenSelectPhoneNumber();
  setIsLoading(false);
  setIsLoadingUnselectedAccount(false);
  clearSelectingAccountNumber();
}

// The text and its range are one edit of the search form: one notification.
void EKycStepTwoNotifier::onTailNumberChanged(const QString& text) {
  m_tailNumber = text;
  m_selectedTailNumberType = tailNumberTypeForLength(text.size());
  emit searchChanged();
}

// Lengths below 3 and above 15 fall back to the first range, so the result is a usable index for
// an empty text too.
int EKycStepTwoNotifier::tailNumberTypeForLength(int length) {
  if (length >= 3 && length <= 6) return 0;
  if (length >= 7 && length <= 9) return 1;
  if (length >= 10 && length <= 12) return 2;
  if (length >= 13 && length <= 15) return 3;
  return 0;
}

QString EKycStepTwoNotifier::lengthGroupName(int n) {
  if (n == 3) return tr("TK 3 - 4 ký tự");
  return tr("TK %1 ký tự").arg(n);
}

QString EKycStepTwoNotifier::paidFlag(const QString& fee) {
  bool ok = false;
  const double amount = fee.trimmed().toDouble(&ok);
  // A fee that is not a number must not stop the applicant after the hold succeeded:
  // an empty fee is free, any other unreadable text counts as paid.
  if (!ok) return fee.trimmed().isEmpty() ? QStringLiteral("no") : QStringLiteral("yes");
  return amount == 0 ? QStringLiteral("no") : QStringLiteral("yes");
}

std::optional<RouteTarget> EKycStepTwoNotifier::nextStep(const QString& lastStep) {
  return flow::continueFrom(flow::Step::StepTwo, lastStep);
}

QCoro::Task<> EKycStepTwoNotifier::searchSpecialAccount(int routeId) {
  // The lists go empty once the button is busy, before the request leaves.
  auto clearLists = [this] {
    m_lstEKycAccountListModel = {};
    m_lstEKycStepTwoSelectButtonModel = {};
    emit listsChanged();
  };
  if (m_specialNumberType == QLatin1String(kTypePhoneNumber)) {
    const QString phone = m_session.phoneNumber();
    auto request = [clearLists, phone]() -> QCoro::Task<SelectAccountResponseModel> {
      clearLists();
      StepTwoApi api;
      SelectAccountResponseModel reply = co_await api.selectSpecialAccount(phone, true);
      co_return reply;
    };
    auto action =
        guardedAction(this, &EKycStepTwoNotifier::setIsLoading, std::move(request),
                      [this, routeId](const SelectAccountResponseModel& reply) {
                        if (reply.status != "SUCCESS") return;
                        sendNumberEvents(QStringLiteral("lucky_account"),
                                         QStringLiteral("Phonenumber"), QStringLiteral("10"));
                        navigateStep(routeId);
                      });
    co_await std::move(action);
    co_return;
  }
  if (m_tailNumberTypes.isEmpty()) initTailNumberTypeDropDownButtonList();
  const int typeIndex = qBound(0, m_selectedTailNumberType, int(m_tailNumberTypes.size()) - 1);
  const QString range = m_tailNumberTypes.at(typeIndex).value;
  SearchSpecialAccountRequestModel body;
  body.range = u8(range);
  body.suffix = u8(m_tailNumber);
  body.isPhone = false;
  auto request = [clearLists, body]() -> QCoro::Task<SearchSpecialAccountResponseModel> {
    clearLists();
    StepTwoApi api;
    SearchSpecialAccountResponseModel reply = co_await api.searchSpecialAccount(body);
    co_return reply;
  };
  auto action = guardedAction(this, &EKycStepTwoNotifier::setIsLoading, std::move(request),
                              [this, range](const SearchSpecialAccountResponseModel& reply) {
                                onSearchReply(reply, range);
                              });
  co_await std::move(action);
}

// Appends to the lists, relying on the request having emptied them before it was sent. Groups 3 to
// 15 are read in ascending order and empty ones get no tab: a reply with numbers in groups 3 and 7
// gives two tabs, with ids 0 and 1 and values "3" and "7".
void EKycStepTwoNotifier::onSearchReply(const SearchSpecialAccountResponseModel& reply,
                                        const QString& range) {
  if (reply.status == "SUCCESS") {
    sendNumberEvents(QStringLiteral("lucky_account"), QStringLiteral("esodep"), range);
    for (int n = 3; n <= 15; ++n) {
      const std::vector<DataItem>& items = reply.data.group(n);
      if (items.empty()) continue;
      for (const DataItem& item : items) {
        EKycAccountListModel row;
        row.index = 0;
        row.accountNumber = item.account;
        row.fee = item.onlineFeeAmount;
        row.feeOrigional = item.offlineFeeAmount;
        // The group number ties the row to its tab, whose value is the same number as text.
        row.accountLength = n;
        m_lstEKycAccountListModel.append(row);
      }
      // The size before appending, so the id equals the tab's position, which is what the selected
      // index refers to.
      const int id = int(m_lstEKycStepTwoSelectButtonModel.size());
      m_lstEKycStepTwoSelectButtonModel.append({id, lengthGroupName(n), QString::number(n)});
    }
    if (!m_lstEKycStepTwoSelectButtonModel.isEmpty()) m_selectedEKycStepTwoSelectButtonIndex = 0;
  }
  // Also sent when the search was refused, after which the lists stay empty.
  emit listsChanged();
}

// The row is taken by value because the lists can be cleared while the request is under way. Its
// number is stored first, which marks the row as being selected until the reply or a failure.
QCoro::Task<> EKycStepTwoNotifier::selectSpecialAccount(int routeId, EKycAccountListModel row) {
  setSelectingAccountNumber(q(row.accountNumber));
  const bool isPhone = m_specialNumberType == QLatin1String(kTypePhoneNumber);
  const QString account = q(row.accountNumber);
  auto request = endpointCall(&StepTwoApi::selectSpecialAccount, account, isPhone);
  // On a failure every row's button would stay disabled: the held row is cleared then too.
  auto action = guardedAction(
      this,
      ActionGuard<EKycStepTwoNotifier>{.onFailure = [this] { clearSelectingAccountNumber(); }},
      std::move(request),
      [this, routeId, fee = q(row.fee)](const SelectAccountResponseModel& reply) {
        // Cleared before the status is looked at, so a refused number frees the rows as well.
        clearSelectingAccountNumber();
        if (reply.status != "SUCCESS") return;
        EventHelper::registerEvent(QStringLiteral("REGISTER_ESODEP_CHOOSE_ACCOUNT"),
                                   QStringLiteral("luckyaccount_paid"), paidFlag(fee));
        navigateStep(routeId);
      });
  co_await std::move(action);
}

// The page names a row by its position; a position outside the current list is ignored without a
// request.
QCoro::Task<> EKycStepTwoNotifier::selectSpecialAccountAt(int routeId, int index) {
  if (index < 0 || index >= m_lstEKycAccountListModel.size()) co_return;
  co_await selectSpecialAccount(routeId, m_lstEKycAccountListModel.at(index));
}

// Goes on without a chosen number. The events then carry "normal_account" and an empty length.
QCoro::Task<> EKycStepTwoNotifier::uselectedSpecialAccount(int routeId) {
  auto request = endpointCall(&StepTwoApi::uselectedSpecialAccount);
  auto action =
      guardedAction(this, &EKycStepTwoNotifier::setIsLoadingUnselectedAccount, std::move(request),
                    [this, routeId](const StepTwoUnSelectSpecialAccountResponseModal& reply) {
                      if (reply.status != "SUCCESS") return;
                      sendNumberEvents(QStringLiteral("normal_account"),
                                       QStringLiteral("normal_account"), QString());
                      navigateStep(routeId);
                    });
  co_await std::move(action);
}

void EKycStepTwoNotifier::navigateStep(int) {
  clearData();
  if (const auto target = nextStep(m_lastStep)) {
    Navigator::instance().push(target->name, target->args);
  } else {
    flow::stoppedAt(m_lastStep);
  }
}

QList<EKycAccountRow> EKycStepTwoNotifier::accountRows() const {
  QList<EKycAccountRow> rows;
  for (const auto& row : m_lstEKycAccountListModel) {
    rows.append({int(rows.size()), q(row.accountNumber), q(row.fee), q(row.feeOrigional),
                 int(row.accountLength)});
  }
  return rows;
}

QList<EKycAccountRow> EKycStepTwoNotifier::shownAccounts() const {
  const int group = getCurrentSelectedAccountLength();
  QList<EKycAccountRow> rows = accountRows();
  rows.removeIf([group](const EKycAccountRow& row) { return row.accountLength != group; });
  return rows;
}

}  // namespace ekyc
