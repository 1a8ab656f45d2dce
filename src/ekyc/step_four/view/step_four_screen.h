// Behaviour of the two step-four screens that does not need a window: what they show of the
// controller's forms and loaded data, and what each choice, field and button writes there.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include "utils/debouncer.h"

namespace ekyc {

class EKycStepFourNotifier;

// The C++ part of EKycStepFourPointOne and EKycStepFourPointTwo: `StepFourScreen { id: screen }`.
// Its properties follow every notification of the controller (whatever signal carries it) and
// the screen's own writes, which the controller does not announce.
class StepFourScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The controller's lead of this screen is loaded, by a load this screen started: a lead of an
  // earlier visit is not submitted, nor are pickers created on its codes, while a new one loads.
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // 4.1
  Q_PROPERTY(int genderIndex READ genderIndex NOTIFY changed)
  Q_PROPERTY(int usCitizenIndex READ usCitizenIndex NOTIFY changed)
  Q_PROPERTY(QVariantMap pointOne READ pointOne NOTIFY changed)
  Q_PROPERTY(QVariantMap leadOne READ leadOne NOTIFY changed)
  // 4.2
  Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY changed)
  Q_PROPERTY(bool isBaseUrlLoaded READ isBaseUrlLoaded NOTIFY changed)
  Q_PROPERTY(QVariantMap pointTwo READ pointTwo NOTIFY changed)
  Q_PROPERTY(QVariantMap leadTwo READ leadTwo NOTIFY changed)
  Q_PROPERTY(QString accountNumberText READ accountNumberText NOTIFY changed)
  Q_PROPERTY(QString feeText READ feeText NOTIFY changed)
  Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
  Q_PROPERTY(int selectedCardIndex READ selectedCardIndex NOTIFY changed)

 public:
  static constexpr const char* kCardImagePath =
      "user-api/lead-auth/public/api/card/images?fileName=";

  explicit StepFourScreen(QObject* parent = nullptr);
  ~StepFourScreen() override;

  bool loaded() const;
  int genderIndex() const;
  int usCitizenIndex() const;
  QVariantMap pointOne() const;
  QVariantMap leadOne() const;
  QString baseUrl() const { return m_baseUrl; }
  bool isBaseUrlLoaded() const { return m_isBaseUrlLoaded; }
  QVariantMap pointTwo() const;
  // One text member of the 4.2 form ("" when absent or not loaded).
  Q_INVOKABLE QString pointTwoText(const QString& key) const;
  QVariantMap leadTwo() const;
  QString accountNumberText() const;
  QString feeText() const;
  QVariantList cards() const;
  int selectedCardIndex() const;

  // "Miễn phí" for "0" or ""; else the amount in groups of three with spaces, a space and the
  // currency ("1 500 000 VND"); a text that is no number stays as it came, with the currency.
  static QString feeText(const QString& amount, const QString& currency);
  // Where a card's picture is served; "" until the base URL is known.
  Q_INVOKABLE QString cardImageUrl(const QString& fileName) const;

  // 4.1
  Q_INVOKABLE void openPointOne();
  Q_INVOKABLE void chooseGender(const QString& tag);
  Q_INVOKABLE void chooseUSCitizen(const QString& tag);
  // `level` is "province", "district" or "ward".
  Q_INVOKABLE void permanentChosen(const QString& level, const QString& code, const QString& name);
  Q_INVOKABLE void permanentStreetEdited(const QString& text);
  Q_INVOKABLE void permanentStreetLeft();
  Q_INVOKABLE void currentChosen(const QString& level, const QString& code, const QString& name);
  Q_INVOKABLE void currentStreetEdited(const QString& text);
  Q_INVOKABLE void currentStreetLeft();
  Q_INVOKABLE void toggleSameAddress();
  Q_INVOKABLE void chooseUses(const QVariant& id);
  Q_INVOKABLE void submitPointOne(int routeId);
  Q_INVOKABLE void backFromPointOne();

  // 4.2
  Q_INVOKABLE void openPointTwo();
  Q_INVOKABLE void userNameEdited(const QString& text);
  Q_INVOKABLE void emailEdited(const QString& text);
  Q_INVOKABLE void chooseOpenCard(int index);
  Q_INVOKABLE void chooseCard(int index);
  Q_INVOKABLE void chooseVirtualCard(int index);
  Q_INVOKABLE void chooseQuestion(const QVariant& id);
  Q_INVOKABLE void answerEdited(const QString& text);
  Q_INVOKABLE void chooseReceiveAt(int index);
  Q_INVOKABLE void homeChosen(const QString& level, const QString& code, const QString& name);
  Q_INVOKABLE void homeStreetEdited(const QString& text);
  Q_INVOKABLE void homeStreetLeft();
  Q_INVOKABLE void branchProvinceChosen(const QString& code, const QString& name);
  Q_INVOKABLE void branchDistrictChosen(const QString& code, const QString& name);
  Q_INVOKABLE void branchChosen(const QString& code, const QString& address, const QString& name);
  Q_INVOKABLE void daoEdited(const QString& text);
  // The lookup runs 700 ms after the last focus loss.
  Q_INVOKABLE void daoLeft();
  Q_INVOKABLE void submitPointTwo(int routeId);
  Q_INVOKABLE void backFromPointTwo();

  // The entries of the purpose and security-question drop-downs ({id, name, value}).
  Q_INVOKABLE static QVariantList usesEntries();
  Q_INVOKABLE static QVariantList questionEntries();

 signals:
  void changed();

 private:
  EKycStepFourNotifier* four() const;
  void loadBehindOverlay(QCoro::Task<> load);

  enum class Page { None, One, Two };
  Page m_page = Page::None;
  bool m_loadDone = false;
  bool m_loadPending = false;

  QString m_baseUrl;
  bool m_isBaseUrlLoaded = false;
  Debouncer m_debouncer;
};

}  // namespace ekyc
