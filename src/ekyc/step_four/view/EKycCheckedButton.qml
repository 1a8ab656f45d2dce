// One choice of a row: a bordered box with a check mark while chosen.
import QtQuick
import Ekyc

Item {
    id: button
    property bool isChecked: false
    property string text
    signal tap()

    implicitWidth: box.width
    implicitHeight: 48

    Rectangle {
        id: box
        objectName: "checkedBox"
        height: 48
        width: row.width + 12 + 14
        color: button.isChecked ? Theme.white : "transparent"
        border.width: 1
        border.color: button.isChecked ? Theme.brand : Theme.choiceBorder
        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            Item {
                width: 18; height: 18
                anchors.verticalCenter: parent.verticalCenter
                EKycIcon {
                    anchors.fill: parent
                    visible: button.isChecked
                    name: "ic_checked"
                    color: Theme.brand
                }
            }
            Text {
                objectName: "checkedText"
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                color: button.isChecked ? Theme.brand : Theme.dark
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
            }
        }
    }
    EKycTapArea { anchors.fill: box; role: Accessible.RadioButton; name: button.text.trim(); checked: button.isChecked; onClicked: button.tap() }
}
