// The C++ part of screen 4.2 (`ServicesScreen { id: screen }` in EKycStepFourPointTwo): what the
// page shows of the services form, the lead and the card offers, and what each control does.
#pragma once

#include <QList>
#include <QVariantList>

#include "components/ekyc_drop_down_button_model.h"
#include "step_four/view/step_four_page.h"
#include "step_four/view/step_four_views.h"
#include "utils/debouncer.h"

namespace ekyc {

class ServicesScreen : public ekyc::StepFourPage {
  Q_OBJECT
  QML_ELEMENT
  // Where card pictures are served from (known once the page opened).
  Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY baseUrlChanged FINAL)
  Q_PROPERTY(bool isBaseUrlLoaded READ isBaseUrlLoaded NOTIFY baseUrlChanged FINAL)
  // The form and the lead ("" / empty until the page's lead is loaded).
  Q_PROPERTY(QString userName READ userName NOTIFY formChanged FINAL)
  Q_PROPERTY(QString email READ email NOTIFY formChanged FINAL)
  Q_PROPERTY(QString answer READ answer NOTIFY formChanged FINAL)
  Q_PROPERTY(QString nameInCard READ nameInCard NOTIFY formChanged FINAL)
  Q_PROPERTY(ekyc::AddressView homeAddress READ homeAddress NOTIFY formChanged FINAL)
  Q_PROPERTY(ekyc::BranchView branch READ branch NOTIFY formChanged FINAL)
  Q_PROPERTY(QString accountNumberText READ accountNumberText NOTIFY formChanged FINAL)
  Q_PROPERTY(QString feeText READ feeText NOTIFY formChanged FINAL)
  Q_PROPERTY(int selectedCardIndex READ selectedCardIndex NOTIFY formChanged FINAL)
  // The card offers, in the service's order.
  Q_PROPERTY(QList<ekyc::CardOffer> cards READ cards NOTIFY cardsChanged FINAL)
  // The offer when there is exactly one (empty otherwise): the page shows it alone.
  Q_PROPERTY(ekyc::CardOffer onlyOffer READ onlyOffer NOTIFY cardsChanged FINAL)
  Q_PROPERTY(
      QList<ekyc::EKycDropDownButtonModel> questionEntries READ questionEntries CONSTANT FINAL)

 public:
  static constexpr const char* kCardImagePath =
      "user-api/lead-auth/public/api/card/images?fileName=";

  explicit ServicesScreen(QObject* parent = nullptr);

  QString baseUrl() const { return m_baseUrl; }
  bool isBaseUrlLoaded() const { return m_isBaseUrlLoaded; }
  QString userName() const;
  QString email() const;
  QString answer() const;
  QString nameInCard() const;
  AddressView homeAddress() const;
  BranchView branch() const;
  QString accountNumberText() const;
  QString feeText() const;
  int selectedCardIndex() const;
  QList<CardOffer> cards() const;
  CardOffer onlyOffer() const;

  // "Miễn phí" for "0" or ""; else the amount in groups of three with spaces, a space and the
  // currency ("1 500 000 VND"); a text that is no number stays as it came, with the currency.
  static QString feeText(const QString& amount, const QString& currency);
  // Where a card's picture is served; "" until the base URL is known.
  Q_INVOKABLE QString cardImageUrl(const QString& fileName) const;

  Q_INVOKABLE void open();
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
  Q_INVOKABLE void submit(int routeId);
  Q_INVOKABLE void back();

  // The entries of the security-question drop-down.
  QList<EKycDropDownButtonModel> questionEntries() const;

 signals:
  void baseUrlChanged();
  void formChanged();
  void cardsChanged();

 private:
  void reload() override;

  QString m_baseUrl;
  bool m_isBaseUrlLoaded = false;
  Debouncer m_debouncer;
};

}  // namespace ekyc
