// Primary button: brand colour when enabled, translucent grey otherwise; a spinner instead of
// the caption while loading. It never enters the toolkit's disabled state, so it always looks
// pressable; refused taps simply do nothing.
import QtQuick
import QtQuick.Window
import Ekyc
import "form_rules.mjs" as FormRules

Item {
    id: button
    property string text
    property bool isEnable: true
    property bool isLoading: false
    signal tap()

    readonly property bool acceptsTap: FormRules.buttonAcceptsTap(isEnable, isLoading)
    readonly property color backgroundColor: isEnable ? Theme.brand : Theme.paleButton

    implicitWidth: Math.max(label.implicitWidth, spinner.implicitWidth) + 24
    implicitHeight: Math.max(label.implicitHeight, spinner.implicitHeight) + 24

    // The raised look: a soft shadow under an enabled button only (it would show through the
    // translucent grey of a refused one).
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        radius: 8
        color: Theme.shadow
        visible: button.isEnable
    }
    Rectangle {
        id: background
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: button.backgroundColor
        border.width: 1 / Math.max(1, Screen.devicePixelRatio)
        border.color: Theme.line
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.pressed
            opacity: mouse.pressed && button.acceptsTap ? 0.12 : 0
        }
    }
    Text {
        id: label
        objectName: "caption"
        Accessible.ignored: true
        anchors.fill: parent
        anchors.margins: 12
        visible: !button.isLoading
        text: button.text
        color: "white"
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(16)
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
    EKycProgress {
        id: spinner
        objectName: "progress"
        anchors.centerIn: parent
        visible: button.isLoading
    }
    EKycTapArea {
        name: button.text
        description: button.isLoading ? qsTr("Đang xử lý") : ""
        id: mouse
        anchors.fill: parent
        onClicked: if (button.acceptsTap) button.tap()
    }
}
