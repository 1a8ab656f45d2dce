// A grey label above its value, for read-only data.
import QtQuick
import Ekyc

Column {
    id: info
    property string title
    property string content
    property color contentColor: Theme.dark
    // Set by a caller that fixes the width, so that a long value wraps.
    property real wrapWidth: -1

    spacing: 8

    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "labelTitle"
        width: info.wrapWidth >= 0 ? info.wrapWidth : implicitWidth
        text: info.title
        color: Theme.grey
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        font.weight: 400
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "labelContent"
        width: info.wrapWidth >= 0 ? info.wrapWidth : implicitWidth
        text: info.content
        color: info.contentColor
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        font.weight: 400
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
    }
}
