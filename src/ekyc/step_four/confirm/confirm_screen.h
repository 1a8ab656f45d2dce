// Behaviour of the confirmation and contract screens that does not need a window: the actions
// of the confirmation's buttons and links, and the contract page's address.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <QUrl>

namespace ekyc {

// The confirmation screen's actions.
class StepFourConfirmScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  static constexpr const char* kRoute = "EKycStepFourConfirm";
  static constexpr const char* kContractRoute = "EKycContract";
  static constexpr const char* kNoAppError =
      QT_TRANSLATE_NOOP("ekyc::StepFourConfirmScreen", "Lỗi không tìm thấy Halvora LUMO");
  // Link keys of the three terms documents.
  static constexpr const char* kAccountTerms = "account";
  static constexpr const char* kDebitCardTerms = "debitCard";
  static constexpr const char* kEbankingTerms = "ebanking";
  static constexpr const char* kContract = "contract";

  explicit StepFourConfirmScreen(QObject* parent = nullptr) : QObject(parent) {}

  // "Xác nhận": the terms event, then the final OTP request.
  Q_INVOKABLE void confirm(int routeId);
  // "Hủy": the back event, then the confirmation closes.
  Q_INVOKABLE void cancel(int routeId);
  // A link of the declarations: a terms document (URL launcher) or the contract screen.
  Q_INVOKABLE void openLink(const QString& key);

  // The address of a terms document (build settings); empty for an unknown key.
  static QUrl documentUrl(const QString& key);
  // `openUrl`: opens `url` when the launcher can, else the toast.
  static void openUrl(const QUrl& url);
};

// The contract screen's state. The page's address carries the
// bearer token: the screen fetches the page itself over the module's verified HTTPS (the same
// CAs as every other request) and hands only its HTML and the token-free base URL to the web
// view, so the address is never written anywhere nor kept by the web engine.
class ContractScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
  // The page is on its way (from loadBaseUrl until it is there or has failed).
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
  Q_PROPERTY(QString html READ html NOTIFY changed)
  Q_PROPERTY(QUrl pageBaseUrl READ pageBaseUrl NOTIFY changed)

 public:
  explicit ContractScreen(QObject* parent = nullptr) : QObject(parent) {}

  QUrl url() const { return m_url; }
  bool isLoaded() const { return m_isLoaded; }
  bool isLoading() const { return m_isLoading; }
  QString html() const { return m_html; }
  QUrl pageBaseUrl() const { return m_pageBaseUrl; }

  // `loadBaseUrl`, started at the screen's creation: the address, then the page.
  Q_INVOKABLE void loadBaseUrl();
  // "Đồng ý".
  Q_INVOKABLE void close(int routeId);
  // Where no web engine runs: the page in the system browser, through the URL launcher.
  Q_INVOKABLE void openInBrowser();
  // The web view has the page up (it has a title): a console line, so that a host without a
  // window of its own can tell the web engine came up.
  Q_INVOKABLE void pageShown();

  static QUrl contractUrl(const QString& baseUrl, const QString& token);

 signals:
  void changed();

 private:
  QCoro::Task<> load();

  QUrl m_url;
  QUrl m_pageBaseUrl;
  QString m_html;
  bool m_isLoaded = false;
  bool m_isLoading = false;
  bool m_shownLogged = false;
};

}  // namespace ekyc
