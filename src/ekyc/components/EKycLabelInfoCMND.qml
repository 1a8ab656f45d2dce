// The ID card's place of issue, as wide as the screen less 96 so that a long name wraps.
import QtQuick
import QtQuick.Window
import Ekyc

EKycLabelInfo {
    title: qsTr("Nơi cấp")
    contentColor: Theme.dark
    wrapWidth: Math.max(0, (Window.width > 0 ? Window.width : 390) - 96)
}
