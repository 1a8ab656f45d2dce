// A card's feature groups in the dashed box: each group's title with the brand mark, then its
// lines with bullets. `header` items (a picture) go above the groups.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Item {
    id: box
    property list<cardFeatureGroup> groups
    default property alias header: headerColumn.data
    implicitHeight: inner.height + 4

    Canvas {
        id: dashes
        anchors.fill: parent
        readonly property color stroke: Theme.cardDash
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            var ctx = dashes.getContext("2d")
            ctx.reset()
            ctx.strokeStyle = dashes.stroke
            ctx.lineWidth = 1
            ctx.setLineDash([3, 1])
            ctx.beginPath()
            ctx.roundedRect(0.5, 0.5, dashes.width - 1, dashes.height - 1, 12, 12)
            ctx.stroke()
        }
    }
    Rectangle {
        id: inner
        x: 2; y: 2
        width: box.width - 4
        height: content.height + 32
        radius: 12
        color: Theme.cardFill
        Column {
            id: content
            x: 16; y: 16
            width: parent.width - 32
            spacing: 0
            Column { id: headerColumn; width: parent.width }
            Repeater {
                model: box.groups
                Column {
                    id: group
                    required property cardFeatureGroup modelData
                    width: content.width
                    Row {
                        spacing: 8
                        EKycIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16; height: 16
                            name: "hlvr_icon"
                            color: Theme.brand
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "featureTitle"
                            width: group.width - 24
                            text: group.modelData.title
                            color: Theme.dark
                            font.family: Theme.semiboldFont
                            font.pixelSize: Theme.fontPx(14)
                            wrapMode: Text.Wrap
                        }
                    }
                    Item { width: 1; height: 8 }
                    Repeater {
                        model: group.modelData.content
                        Row {
                            id: line
                            required property string modelData
                            Item { width: 16; height: 1 }
                            Text { text: "•"; color: Theme.dark; font.pixelSize: Theme.fontPx(14); font.bold: true }
                            Item { width: 16; height: 1 }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                width: group.width - 48
                                text: line.modelData
                                color: Theme.dark
                                font.family: Theme.mediumFont
                                font.pixelSize: Theme.fontPx(14)
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    Item { width: 1; height: 16 }
                }
            }
        }
    }
}
