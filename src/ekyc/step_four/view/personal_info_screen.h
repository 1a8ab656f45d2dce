// The C++ part of screen 4.1 (`PersonalInfoScreen { id: screen }` in EKycStepFourPointOne): what
// the page shows of the personal-details form and what each of its controls does.
#pragma once

#include <QList>

#include "components/ekyc_drop_down_button_model.h"

#include "step_four/view/step_four_page.h"
#include "step_four/view/step_four_views.h"

namespace ekyc {

class PersonalInfoScreen : public ekyc::StepFourPage {
  Q_OBJECT
  QML_ELEMENT
  // The form as chosen so far (-1 / empty until the page's lead is loaded).
  Q_PROPERTY(int genderIndex READ genderIndex NOTIFY formChanged FINAL)
  Q_PROPERTY(int usCitizenIndex READ usCitizenIndex NOTIFY formChanged FINAL)
  Q_PROPERTY(ekyc::AddressView permanentAddress READ permanentAddress NOTIFY formChanged FINAL)
  Q_PROPERTY(ekyc::AddressView currentAddress READ currentAddress NOTIFY formChanged FINAL)
  Q_PROPERTY(QList<ekyc::EKycDropDownButtonModel> usesEntries READ usesEntries CONSTANT FINAL)

 public:
  explicit PersonalInfoScreen(QObject* parent = nullptr);

  int genderIndex() const;
  int usCitizenIndex() const;
  AddressView permanentAddress() const;
  AddressView currentAddress() const;

  Q_INVOKABLE void open() { reload(); }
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
  Q_INVOKABLE void submit(int routeId);
  Q_INVOKABLE void back();

  // The entries of the purpose drop-down.
  QList<EKycDropDownButtonModel> usesEntries() const;

 signals:
  void formChanged();

 private:
  void reload() override;
};

}  // namespace ekyc
