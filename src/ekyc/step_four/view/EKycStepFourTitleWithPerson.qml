import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_person"; title: "NGƯỜI GIỚI THIỆU" }
