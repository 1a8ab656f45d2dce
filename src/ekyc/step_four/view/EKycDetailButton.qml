// The "Chi tiết" button that opens the service-package panel.
import QtQuick
import Ekyc

Rectangle {
    id: button
    signal tap()
    // The design's size, or the caption's with larger text.
    width: Math.max(63, caption.implicitWidth + 16); height: Math.max(29, caption.implicitHeight + 8)
    radius: 8
    color: Theme.secondaryBg
    border.width: 1
    border.color: Theme.brand
    Text {
        id: caption
        anchors.centerIn: parent
        text: qsTr("Chi tiết")
        Accessible.ignored: true
        color: Theme.brand
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
    }
    EKycTapArea { anchors.fill: parent; name: qsTr("Chi tiết"); onClicked: button.tap() }
}
