#include "step_two/fee_modal/fee_detail_modal_notifier.h"

namespace ekyc {

FeeDetailModalNotifier::FeeDetailModalNotifier(QObject* parent) : QObject(parent) {}

void FeeDetailModalNotifier::initLstFeeDetailModel() {
  m_lstFeeDetailModel = {
      {1, QString(), tr("7-9 ký tự"), tr("12-300 triệu"), QString(),
       tr("Miễn phí số ngày sinh\n12121996\n2828282\n666555666")},
      {2, QString(), tr("10- 12 ký tự"), tr("0-180 triệu"), QString(),
       tr("Miễn phí số điện thoại\n0908080866\n28282828282\n996666666688")},
      {3, QString(), tr("13-15 ký tự"), tr("0-120 triệu"), QString(),
       QStringLiteral("3333888333888\n66668888666888\n999999123456789")},
      {4, QString(), tr("3- 6 ký tự"), tr("50-300 tr"), QString(),
       QStringLiteral("668, 7779, 88688")},
  };
  emit lstFeeDetailModelChanged();
}

}  // namespace ekyc
