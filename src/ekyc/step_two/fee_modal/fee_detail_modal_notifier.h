// Rows of the fee sheet, rebuilt each time the sheet opens.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace ekyc {

// The built-in rows are initialised by position, so two QString fields swapped here would still
// compile and show texts in the wrong places.
struct FeeDetailModel {
  // Counts from 1 in the built-in rows.
  int index = 0;
  QString packageName;
  QString packageNameDescription;
  QString fee;
  QString feeOrigional;
  QString example;
  bool operator==(const FeeDetailModel&) const = default;
  QVariantMap toJson() const;
};

class FeeDetailModalNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(
      QVariantList lstFeeDetailModel READ lstFeeDetailModelVariant NOTIFY lstFeeDetailModelChanged)

 public:
  explicit FeeDetailModalNotifier(QObject* parent = nullptr);

  const QList<FeeDetailModel>& lstFeeDetailModel() const { return m_lstFeeDetailModel; }
  Q_INVOKABLE void initLstFeeDetailModel();

 signals:
  void lstFeeDetailModelChanged();

 private:
  // Built from the typed rows at each read, so there is no second copy to keep in step.
  QVariantList lstFeeDetailModelVariant() const;
  // Empty until initLstFeeDetailModel() first runs.
  QList<FeeDetailModel> m_lstFeeDetailModel;
};

}  // namespace ekyc
