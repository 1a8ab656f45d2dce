import QtQuick
import Ekyc

EKycStepFourTitleWithIcon { icon: "ic_point"; iconWidth: 14; iconHeight: 10 }
