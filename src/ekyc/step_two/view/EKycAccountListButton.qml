// "Chọn" of one result row; the spinner instead while this row's number is being held.
import QtQuick
import Ekyc

Item {
    id: button
    property string text: qsTr("Chọn")
    property bool isEnable: true
    property bool isLoading: false
    // What the reader adds to the caption: the row's account number.
    property string about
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
            Accessible.ignored: true
            color: "white"
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(12)
        }
        EKycTapArea {
            name: button.about !== "" ? button.text + " " + button.about : button.text
            anchors.fill: parent
            onClicked: if (button.isEnable) button.tapped()
        }
    }
}
