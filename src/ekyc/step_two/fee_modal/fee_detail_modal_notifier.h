// Rows of the fee sheet, rebuilt each time the sheet opens.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>

namespace ekyc {

// One row of the fee table (`feeDetail` in QML).
struct FeeDetailModel {
  Q_GADGET
  QML_VALUE_TYPE(feeDetail)
  Q_PROPERTY(int index MEMBER index CONSTANT)
  Q_PROPERTY(QString packageName MEMBER packageName CONSTANT)
  Q_PROPERTY(QString packageNameDescription MEMBER packageNameDescription CONSTANT)
  Q_PROPERTY(QString fee MEMBER fee CONSTANT)
  Q_PROPERTY(QString feeOrigional MEMBER feeOrigional CONSTANT)
  Q_PROPERTY(QString example MEMBER example CONSTANT)

 public:
  int index = 0;
  QString packageName;
  QString packageNameDescription;
  QString fee;
  QString feeOrigional;
  QString example;
  bool operator==(const FeeDetailModel&) const = default;
};

class FeeDetailModalNotifier : public QObject {
  Q_OBJECT
  Q_PROPERTY(QList<ekyc::FeeDetailModel> lstFeeDetailModel READ lstFeeDetailModel NOTIFY
                 lstFeeDetailModelChanged)

 public:
  explicit FeeDetailModalNotifier(QObject* parent = nullptr);

  const QList<FeeDetailModel>& lstFeeDetailModel() const { return m_lstFeeDetailModel; }
  Q_INVOKABLE void initLstFeeDetailModel();

 signals:
  void lstFeeDetailModelChanged();

 private:
  QList<FeeDetailModel> m_lstFeeDetailModel;
};

}  // namespace ekyc
