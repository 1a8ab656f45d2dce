// An alert dialog route: title, paragraphs and buttons from the route's arguments; a button
// closes the dialog with its index.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Item {
    id: dialog
    objectName: "alertDialog"
    Accessible.role: Accessible.Dialog
    Accessible.name: dialog.title
    required property int routeId
    required property string title
    required property list<string> paragraphs
    required property list<string> buttons

    Rectangle {
        anchors.fill: parent
        color: Theme.barrier
        MouseArea { anchors.fill: parent }  // modal: the routes below take no taps
    }
    Rectangle {
        id: box
        anchors.centerIn: parent
        width: parent.width - 48
        // The box scrolls when larger text makes it taller than the window.
        height: Math.min(content.height + 40, dialog.height - 48)
        radius: 16
        color: "white"
        Flickable {
            id: scroller
            anchors.fill: parent
            contentHeight: content.height + 40
            boundsBehavior: Flickable.StopAtBounds
            clip: true
        }
        Column {
            id: content
            parent: scroller.contentItem
            x: 20; y: 20
            width: box.width - 40
            spacing: 12
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "dialogTitle"
                width: parent.width
                wrapMode: Text.Wrap
                text: dialog.title
                horizontalAlignment: Text.AlignHCenter
                color: Theme.dark
                font.family: Theme.boldFont
                font.pixelSize: Theme.fontPx(16)
                font.bold: true
            }
            Repeater {
                model: dialog.paragraphs
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    required property string modelData
                    objectName: "dialogParagraph"
                    width: content.width
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.medium
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                }
            }
            Item { width: 1; height: 4 }
            // One full-width button per line: the captions are long.
            Column {
                spacing: 10
                Repeater {
                    model: dialog.buttons
                    Item {
                        id: button
                        required property int index
                        required property string modelData
                        objectName: "dialogButton" + index
                        width: content.width
                        height: index === 0 ? primary.height : secondary.height
                        // The first button is the primary one.
                        EKycButtonAction {
                            id: primary
                            width: parent.width
                            visible: button.index === 0
                            text: button.modelData
                            onTap: Navigator.close(dialog.routeId, button.index)
                        }
                        EKycButtonActionNoBg {
                            id: secondary
                            width: parent.width
                            visible: button.index !== 0
                            text: button.modelData
                            onTap: Navigator.close(dialog.routeId, button.index)
                        }
                    }
                }
            }
        }
    }
}
