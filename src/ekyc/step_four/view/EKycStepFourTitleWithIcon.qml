// A heading of the services screen: an icon in the brand colour, 8 pixels, the title and an
// optional italic subtitle.
import QtQuick
import Ekyc

Row {
    id: heading
    property string icon
    property real iconWidth: 16
    property real iconHeight: 16
    property string title
    property string subtitle
    spacing: 8
    EKycTintedImage {
        anchors.verticalCenter: parent.verticalCenter
        width: heading.iconWidth; height: heading.iconHeight
        source: "qrc:/Ekyc/assets/images/" + heading.icon + ".png"
        color: Theme.brand
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: heading.title
        color: Theme.dark
        font.family: Theme.semiboldFont
        font.pixelSize: Theme.fontPx(14)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: heading.subtitle !== ""
        text: heading.subtitle
        color: Theme.medium
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        font.italic: true
    }
}
