// A radio line. The caller owns the selection: it changes isSelected in onTap.
import QtQuick
import Ekyc

Item {
    id: radio
    property bool isSelected: false
    property string text
    signal tap()

    // The label wraps within the line the caller gives (from its own width, not the row's).
    implicitWidth: 28 + label.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        width: radio.width
        spacing: 10
        EKycIcon {
            objectName: "radioImage"
            Accessible.ignored: true
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            name: radio.isSelected ? "ic_radio_active" : "ic_radio"
            color: Theme.brand
            minimumContrast: 3
        }
        EKycMediumText {
            id: label
            objectName: "radioLabel"
            Accessible.ignored: true
            width: Math.min(implicitWidth, radio.width - 28)
            anchors.verticalCenter: parent.verticalCenter
            text: radio.text
            fontSize: 14
            fontWeight: 400
            textAlign: Text.AlignLeft
        }
    }
    EKycTapArea {
        role: Accessible.RadioButton
        name: radio.text
        checked: radio.isSelected
        anchors.fill: parent
        onClicked: radio.tap()
    }
}
