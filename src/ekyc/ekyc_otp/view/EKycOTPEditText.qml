// One OTP digit box: 45 by 48, filled, one centred character.
import QtQuick
import QtQuick.Controls
import Ekyc

TextField {
    id: box
    property int number: 1
    property string startText
    signal changedTo(string content)
    Accessible.name: qsTr("Chữ số %1 của mã OTP").arg(box.number)

    width: 45
    height: 48
    leftPadding: 10; rightPadding: 10; topPadding: 0; bottomPadding: 0
    maximumLength: 1
    inputMethodHints: Qt.ImhDigitsOnly
    horizontalAlignment: TextInput.AlignHCenter
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.dark
    font.family: Theme.mediumFont
    font.pixelSize: Theme.fontPx(14)
    background: Rectangle {
        color: Theme.fill
        border.width: 1
        border.color: "white"
    }
    Component.onCompleted: text = startText
    onTextEdited: changedTo(text)
    EKycFocusRing { reason: box.focusReason }
}
