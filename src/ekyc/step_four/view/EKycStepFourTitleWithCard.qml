import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_credit_card"; title: "Thông tin kích hoạt thẻ" }
