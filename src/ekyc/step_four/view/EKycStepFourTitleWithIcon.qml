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
    // The width the heading may take: its parent's unless the caller gives less.
    property real maxWidth: parent ? parent.width : 0
    spacing: 8
    EKycIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: heading.iconWidth; height: heading.iconHeight
        name: heading.icon
        color: Theme.brand
    }
    // Title and subtitle wrap within the rest of the line; the subtitle goes under the title
    // when both do not fit.
    Flow {
        id: words
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(title.implicitWidth + (subtitle.visible ? subtitle.implicitWidth : 0),
                        heading.maxWidth - heading.iconWidth - heading.spacing)
        Text {
            id: title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: Math.min(implicitWidth, words.width)
            wrapMode: Text.Wrap
            text: heading.title
            color: Theme.dark
            font.family: Theme.semiboldFont
            font.pixelSize: Theme.fontPx(14)
        }
        Text {
            id: subtitle
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: Math.min(implicitWidth, words.width)
            wrapMode: Text.Wrap
            visible: heading.subtitle !== ""
            text: heading.subtitle
            color: Theme.medium
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
            font.italic: true
        }
    }
}
