import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_person"; title: qsTr("NGƯỜI GIỚI THIỆU") }
