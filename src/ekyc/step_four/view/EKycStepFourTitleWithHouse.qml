import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_home" }
