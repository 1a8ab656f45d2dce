// A "title: value" line of the services screen, with an optional bullet and required mark.
import QtQuick
import Ekyc

Row {
    id: line
    property string title
    property string content
    property bool isRequired: false
    property bool hideDot: false
    property alias contentItem: value
    spacing: 0
    Text {
        visible: !line.hideDot
        text: "•"
        color: Theme.dark
        font.pixelSize: Theme.fontPx(14)
        font.bold: true
    }
    Item { visible: !line.hideDot; width: 8; height: 1 }
    Text {
        text: line.title
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
    }
    Text {
        visible: line.isRequired
        text: " (*)"
        color: Theme.red
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
    }
    Item { width: 4; height: 1 }
    Text {
        id: value
        objectName: "content"
        text: line.content
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        font.bold: true
    }
}
