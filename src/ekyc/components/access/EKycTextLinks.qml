// A rich text (<a href="...">label</a> in `text`) as a screen reader and a keyboard reach it:
// the text without its marks, and in it one accessible link each, over the whole text, that
// lets taps through (a tap still opens the link drawn under the finger). The text item itself
// is left out of the reader's tree (Accessible.ignored): its own links cannot be pressed.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Item {
    id: links
    property string text
    signal activated(string link)

    anchors.fill: parent
    Accessible.role: Accessible.StaticText
    Accessible.name: AccessText.plain(links.text)
    Repeater {
        model: AccessText.linkCount(links.text)
        EKycTapArea {
            required property int index
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            role: Accessible.Link
            name: AccessText.linkLabel(links.text, index)
            onClicked: links.activated(AccessText.linkTarget(links.text, index))
        }
    }
}
