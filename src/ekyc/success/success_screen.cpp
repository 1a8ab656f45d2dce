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
    m_reply = FinishResponseModel::fromJsonText(QJsonDocument(QJsonObject::fromVariantMap(reply))
                                                    .toJson(QJsonDocument::Compact)
                                                    .toStdString());
  } catch (const std::exception& e) {
    Console::write(QString::fromUtf8(e.what()));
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
  label("rowFullName", QStringLiteral("Họ và tên"), q(data.fullName));
  label("rowAccountNumber", QStringLiteral("Số tài khoản"), q(data.accountNumber));
  // The fee as the service wrote it: no number formatting.
  if (!data.fee.empty())
    label("rowFee", QStringLiteral("Phí mở tài khoản"), q(data.fee) + QStringLiteral(" VND"),
          Tone::Brand);
  if (!data.van.empty()) label("rowVan", QStringLiteral("Số tài khoản thu phí"), q(data.van));
  if (!data.timeOfHolding.empty())
    label("rowTimeOfHolding", QStringLiteral("Giao dịch cần thanh toán trước "),
          q(data.timeOfHolding), Tone::Red);
  separator("separatorAccount");
  if (!data.bankUserName.empty())
    label("rowBankUserName", QStringLiteral("Tên đăng nhập HalvoraLUMO"), q(data.bankUserName));
  label("rowLimit", QStringLiteral("Hạn mức giao dịch"), QString::fromUtf8(kTransactionLimit));
  label("rowCardName", QStringLiteral("Thẻ đăng ký"),
        data.cardName.empty() ? QStringLiteral("Không đăng ký") : q(data.cardName));
  separator("separatorServices");
  if (!data.cardName.empty() && !data.addressReceiveCard.empty())
    label("rowAddressReceiveCard", QStringLiteral("Địa chỉ nhận thẻ"), q(data.addressReceiveCard));
  if (!data.addressBranch.empty()) {
    if (q(data.addressBranch).toLower() != q(data.addressReceiveCard).toLower())
      label("rowAddressBranch", QStringLiteral("Chi nhánh giao dịch"), q(data.addressBranch));
    else
      rows.push_back({Kind::Gap, QStringLiteral("rowAddressBranchGap"), {}, {}, Tone::Dark});
  }
  return rows;
}

QVariantList SuccessScreen::rowsVariant() const {
  static const char* const kinds[] = {"label", "separator", "gap"};
  static const char* const tones[] = {"dark", "brand", "red"};
  QVariantList out;
  for (const SuccessRow& row : rowsFor(m_reply.data))
    out.append(QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(row.kind)])},
                           {QStringLiteral("name"), row.name},
                           {QStringLiteral("title"), row.title},
                           {QStringLiteral("value"), row.value},
                           {QStringLiteral("tone"), QString::fromLatin1(tones[int(row.tone)])}});
  return out;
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
    ToastHelper::show(QString::fromUtf8(kNoLinkError));
    return;
  }
  if (m_isBaseUrlLoaded) launcher.launch(link);
}

void SuccessScreen::successReturn() {
  HostBridge::send(QStringLiteral("success"), QStringLiteral("success"),
                   QJsonObject{{QStringLiteral("data"), m_hostText}});
}

}  // namespace ekyc
