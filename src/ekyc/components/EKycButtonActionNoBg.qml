// Secondary button ("Quay lại", "Hủy", "Chụp lại"): white, grey border and caption; every tap
// counts.
import QtQuick
import Ekyc

Item {
    id: button
    property string text
    signal tap()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 24

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: Theme.secondaryBg
        border.width: 1
        border.color: Theme.line
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.pressed
            opacity: mouse.pressed ? 0.06 : 0
        }
    }
    Text {
        id: label
        objectName: "caption"
        Accessible.ignored: true
        anchors.fill: parent
        anchors.margins: 12
        text: button.text
        color: Theme.line
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(16)
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
    EKycTapArea {
        name: button.text
        id: mouse
        anchors.fill: parent
        onClicked: button.tap()
    }
}
