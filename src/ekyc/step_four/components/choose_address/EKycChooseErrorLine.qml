// The line under a selector or field: "Vui lòng nhập trường này" while `shown`, else empty text
// that keeps its height.
import QtQuick
import Ekyc

Text {
    property bool shown: false
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text
    text: shown ? qsTr("Vui lòng nhập trường này") : ""
    color: Theme.red
    font.family: Theme.mediumFont
    font.pixelSize: Theme.fontPx(12)
    font.weight: 400
    wrapMode: Text.Wrap
}
