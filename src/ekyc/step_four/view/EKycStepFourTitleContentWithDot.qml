// A "title: value" line of the services screen, with an optional bullet and required mark.
import QtQuick
import Ekyc

// The value goes on under the title when the line is too narrow for both (a small phone, larger
// text); each wraps within the line.
Flow {
    id: line
    width: parent ? parent.width : implicitWidth
    property string title
    property string content
    property bool isRequired: false
    property bool hideDot: false
    property alias contentItem: value
    spacing: 0
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: !line.hideDot
        text: "•"
        color: Theme.dark
        font.pixelSize: Theme.fontPx(14)
        font.bold: true
    }
    Item { visible: !line.hideDot; width: 8; height: 1 }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        width: Math.min(implicitWidth, line.width - 12)
        wrapMode: Text.Wrap
        text: line.title
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        visible: line.isRequired
        text: " (*)"
        color: Theme.red
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
    }
    Item { width: 4; height: 1 }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        id: value
        objectName: "content"
        width: Math.min(implicitWidth, line.width)
        wrapMode: Text.Wrap
        text: line.content
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        font.bold: true
    }
}
