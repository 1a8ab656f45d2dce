import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_credit_card"; title: qsTr("Thông tin kích hoạt thẻ") }
