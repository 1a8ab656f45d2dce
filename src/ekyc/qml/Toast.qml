// The toast sheet: a rounded, 70 % opaque box (red for an error, black otherwise) with the
// message centred in white, 30 from the sides and 50 from the bottom.
import QtQuick
import Ekyc

RouteSheet {
    id: toast
    objectName: "toast"
    barrierColor: "transparent"
    required property string message
    required property bool error

    Item {
        width: toast.width
        height: 100 + 50
        Item {
            id: box
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 30
            anchors.rightMargin: 30
            height: 100
            Rectangle {
                objectName: "toastBox"
                anchors.centerIn: parent
                width: Math.min(box.width, label.implicitWidth + 32)
                height: label.height + 28
                radius: 10
                color: toast.error ? Theme.errorToast : Theme.toast
                Text {
                    id: label
                    objectName: "toastText"
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, box.width - 32)
                    text: toast.message
                    color: "white"
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(15)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
