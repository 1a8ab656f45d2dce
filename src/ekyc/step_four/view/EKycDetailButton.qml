// The "Chi tiết" button that opens the service-package panel.
import QtQuick
import Ekyc

Rectangle {
    id: button
    signal tap()
    width: 63; height: 29
    radius: 8
    color: Theme.secondaryBg
    border.width: 1
    border.color: Theme.brand
    Text {
        anchors.centerIn: parent
        text: "Chi tiết"
        color: Theme.brand
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
    }
    MouseArea { anchors.fill: parent; onClicked: button.tap() }
}
