// "Chọn" of one result row; the spinner instead while this row's number is being held.
import QtQuick
import Ekyc

Item {
    id: button
    property string text: qsTr("Chọn")
    property bool isEnable: true
    property bool isLoading: false
    signal tapped()
    implicitWidth: 64
    implicitHeight: 32

    EKycProgress {
        objectName: "rowSpinner"
        anchors.centerIn: parent
        visible: button.isLoading
    }
    Rectangle {
        objectName: "rowButton"
        anchors.centerIn: parent
        visible: !button.isLoading
        width: Math.max(56, label.implicitWidth + 4)
        height: label.implicitHeight + 16
        radius: 12
        border.width: 0.5
        border.color: Theme.line
        color: button.isEnable ? Theme.line : Theme.paleButton
        Text {
            id: label
            anchors.centerIn: parent
            text: button.text
            color: "white"
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(12)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: if (button.isEnable) button.tapped()
        }
    }
}
