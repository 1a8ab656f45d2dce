// An alert dialog route: title, paragraphs and buttons from the route's arguments; a button
// closes the dialog with its index.
import QtQuick
import Ekyc

Item {
    id: dialog
    objectName: "alertDialog"
    property int routeId: -1
    property var routeArgs: ({})
    readonly property string title: routeArgs && routeArgs.title !== undefined ? routeArgs.title : ""
    readonly property var paragraphs: routeArgs && routeArgs.paragraphs !== undefined ? routeArgs.paragraphs : []
    readonly property var buttons: routeArgs && routeArgs.buttons !== undefined ? routeArgs.buttons : []

    Rectangle {
        anchors.fill: parent
        color: "#8A000000"
        MouseArea { anchors.fill: parent }  // modal: the routes below take no taps
    }
    Rectangle {
        id: box
        anchors.centerIn: parent
        width: parent.width - 48
        height: content.height + 40
        radius: 16
        color: "white"
        Column {
            id: content
            x: 20; y: 20
            width: box.width - 40
            spacing: 12
            Text {
                objectName: "dialogTitle"
                width: parent.width
                text: dialog.title
                horizontalAlignment: Text.AlignHCenter
                color: ScreenLook.dark
                font.family: ScreenLook.bold_font
                font.pixelSize: 16
                font.bold: true
            }
            Repeater {
                model: dialog.paragraphs
                Text {
                    required property string modelData
                    objectName: "dialogParagraph"
                    width: content.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: ScreenLook.medium
                    font.family: ScreenLook.medium_font
                    font.pixelSize: 14
                }
            }
            Item { width: 1; height: 4 }
            // One full-width button per line: the captions are long.
            Column {
                spacing: 10
                Repeater {
                    model: dialog.buttons
                    Loader {
                        required property int index
                        required property string modelData
                        objectName: "dialogButton" + index
                        width: content.width
                        // The first button is the primary one.
                        sourceComponent: index === 0 ? primary : secondary
                        Component {
                            id: primary
                            EKycButtonAction { text: modelData; onTap: Navigator.close(dialog.routeId, index) }
                        }
                        Component {
                            id: secondary
                            EKycButtonActionNoBg { text: modelData; onTap: Navigator.close(dialog.routeId, index) }
                        }
                    }
                }
            }
        }
    }
}
