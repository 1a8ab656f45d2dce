// Behaviour of the success screen that does not need a window: which rows the opened account
// shows, the success event at creation, the help link and the text handed to the host.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QList>
#include <QVariantMap>
#include <vector>

#include "apis/models/response/finish_response_model.h"

namespace ekyc {

// One line of the account card, top to bottom (`successRow` in QML).
struct SuccessRow {
  Q_GADGET
  QML_VALUE_TYPE(successRow)
  Q_PROPERTY(QString name MEMBER name CONSTANT)
  Q_PROPERTY(QString title MEMBER title CONSTANT)
  Q_PROPERTY(QString value MEMBER value CONSTANT)
  // The kind and the tone as flags: a value type of Qt 6.4 shows QML no enumeration.
  Q_PROPERTY(bool isLabel READ isLabel CONSTANT)
  Q_PROPERTY(bool isSeparator READ isSeparator CONSTANT)
  Q_PROPERTY(bool isBrand READ isBrand CONSTANT)
  Q_PROPERTY(bool isRed READ isRed CONSTANT)

 public:
  // The tones are Theme colours.
  enum class Kind { Label, Separator, Gap };
  enum class Tone { Dark, Brand, Red };
  Kind kind = Kind::Label;
  QString name;  // objectName of the row's item
  QString title;
  QString value;
  Tone tone = Tone::Dark;
  bool operator==(const SuccessRow&) const = default;
  bool isLabel() const { return kind == Kind::Label; }
  bool isSeparator() const { return kind == Kind::Separator; }
  bool isBrand() const { return tone == Tone::Brand; }
  bool isRed() const { return tone == Tone::Red; }
};

// The success page's part; its inputs are the success route's arguments (successArgs): "reply",
// the final OTP's reply as an object, and "dataJson", its text for the host.
class SuccessScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantMap reply READ reply WRITE setReply NOTIFY changed)
  Q_PROPERTY(QString dataJson READ dataJson WRITE setDataJson NOTIFY changed)
  Q_PROPERTY(QList<ekyc::SuccessRow> rows READ rows NOTIFY changed)
  Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)
  Q_PROPERTY(bool isBaseUrlLoaded READ isBaseUrlLoaded NOTIFY changed)

 public:
  static constexpr const char* kRoute = "EKycSuccess";
  static constexpr const char* kNoLinkError =
      QT_TRANSLATE_NOOP("ekyc::SuccessScreen", "Lỗi không tìm thấy Đường dẫn");
  static constexpr const char* kTransactionLimit =
      QT_TRANSLATE_NOOP("ekyc::SuccessScreen", "100.000.000 VND/Tháng");

  explicit SuccessScreen(QObject* parent = nullptr) : QObject(parent) {}

  QVariantMap reply() const { return m_replyMap; }
  void setReply(const QVariantMap& reply);
  QString dataJson() const { return m_hostText; }
  void setDataJson(const QString& text);
  QString baseUrl() const { return m_baseUrl; }
  bool isBaseUrlLoaded() const { return m_isBaseUrlLoaded; }
  const FinishResponseModel::Data& data() const { return m_reply.data; }

  // The screen's creation: `loadBaseUrl` and the success event, neither awaited.
  Q_INVOKABLE void created();
  // " Xem hướng dẫn".
  Q_INVOKABLE void openSupportLink();
  // "Đăng nhập Halvora LUMO": the reply's text to the host on "success", not awaited.
  Q_INVOKABLE void successReturn();

  static std::vector<SuccessRow> rowsFor(const FinishResponseModel::Data& data);
  QList<SuccessRow> rows() const;

 signals:
  void changed();

 private:
  QVariantMap m_replyMap;
  FinishResponseModel m_reply;
  QString m_hostText;
  QString m_baseUrl;
  bool m_isBaseUrlLoaded = false;
};

}  // namespace ekyc
