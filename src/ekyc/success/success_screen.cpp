#include "success/success_screen.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <exception>

#include "apis/api_helper.h"
#include "shell/run_context.h"
#include "ekyc_otp/url_launcher.h"
#include "helpers/console.h"
#include "helpers/host_bridge.h"
#include "helpers/qt_text.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace ekyc {

void SuccessScreen::setReply(const QVariantMap& reply) {
  m_replyMap = reply;
  try {
    // The model parses JSON text only, so the map makes a round trip through compact JSON.
    m_reply = FinishResponseModel::fromJsonText(QJsonDocument(QJsonObject::fromVariantMap(reply))
                                                    .toJson(QJsonDocument::Compact)
                                                    .toStdString());
  } catch (const std::exception& e) {
    Console::write(QString::fromUtf8(e.what()));
    // Without this reset a reply that fails to parse would leave the previous account's rows on
    // the card; the raw map stays readable through reply().
    m_reply = {};
  }
  emit changed();
}

void SuccessScreen::setDataJson(const QString& text) {
  m_hostText = text;
  emit changed();
}

std::vector<SuccessRow> SuccessScreen::rowsFor(const FinishResponseModel::Data& data) {
  using Kind = SuccessRow::Kind;
  using Tone = SuccessRow::Tone;
  std::vector<SuccessRow> rows;
  auto label = [&rows](const char* name, const QString& title, const QString& value,
                       Tone tone = Tone::Dark) {
    rows.push_back({Kind::Label, QString::fromLatin1(name), title, value, tone});
  };
  auto separator = [&rows](const char* name) {
    rows.push_back({Kind::Separator, QString::fromLatin1(name), {}, {}, Tone::Dark});
  };
  label("rowFullName", tr("Họ và tên"), q(data.fullName));
  label("rowAccountNumber", tr("Số tài khoản"), q(data.accountNumber));
  // The fee as the service wrote it: no number formatting.
  if (!data.fee.empty())
    label("rowFee", tr("Phí mở tài khoản"), q(data.fee) + QStringLiteral(" VND"), Tone::Brand);
  if (!data.van.empty()) label("rowVan", tr("Số tài khoản thu phí"), q(data.van));
  if (!data.timeOfHolding.empty())
    label("rowTimeOfHolding", tr("Giao dịch cần thanh toán trước "), q(data.timeOfHolding),
          Tone::Red);
  separator("separatorAccount");
  if (!data.bankUserName.empty())
    label("rowBankUserName", tr("Tên đăng nhập HalvoraLUMO"), q(data.bankUserName));
  label("rowLimit", tr("Hạn mức giao dịch"), tr(kTransactionLimit));
  label("rowCardName", tr("Thẻ đăng ký"),
        data.cardName.empty() ? tr("Không đăng ký") : q(data.cardName));
  separator("separatorServices");
  if (!data.cardName.empty() && !data.addressReceiveCard.empty())
    label("rowAddressReceiveCard", tr("Địa chỉ nhận thẻ"), q(data.addressReceiveCard));
  if (!data.addressBranch.empty()) {
    if (q(data.addressBranch).toLower() != q(data.addressReceiveCard).toLower())
      label("rowAddressBranch", tr("Chi nhánh giao dịch"), q(data.addressBranch));
    else
      rows.push_back({Kind::Gap, QStringLiteral("rowAddressBranchGap"), {}, {}, Tone::Dark});
  }
  return rows;
}

QList<SuccessRow> SuccessScreen::rows() const {
  const std::vector<SuccessRow> rows = rowsFor(m_reply.data);
  return QList<SuccessRow>(rows.begin(), rows.end());
}

void SuccessScreen::created() {
  // loadBaseUrl: the base URL is known at once here.
  m_baseUrl = ApiHelper().getUrl();
  m_isBaseUrlLoaded = true;
  emit changed();
  // logEventFrom41
  RunContext::current().stepFour()->logEventEkycSuccess(
      q(m_reply.data.accountNumber), q(m_reply.data.accountNumberTransactionId));
}

void SuccessScreen::openSupportLink() {
  const QUrl link(m_baseUrl + QStringLiteral("tutorial"));
  UrlLauncher& launcher = UrlLauncher::instance();
  if (!launcher.canLaunch(link)) {
    ToastHelper::show(tr(kNoLinkError));
    return;
  }
  if (m_isBaseUrlLoaded) launcher.launch(link);
}

void SuccessScreen::successReturn() {
  // Sends the text from setDataJson(), so a reply that failed to parse does not change what the
  // host gets.
  HostBridge::send(QStringLiteral("success"), QStringLiteral("success"),
                   QJsonObject{{QStringLiteral("data"), m_hostText}});
}

}  // namespace ekyc
