// A modal bottom sheet route: a barrier over the routes below (a tap on it closes the sheet)
// and the content at the bottom edge.
import QtQuick
import Ekyc

Item {
    id: sheet
    required property int routeId
    property bool dismissible: true
    property color barrierColor: Theme.barrier
    default property alias content: panel.data

    Rectangle {
        id: barrier
        objectName: "sheetBarrier"
        anchors.fill: parent
        color: sheet.barrierColor
        MouseArea {
            anchors.fill: parent
            onClicked: if (sheet.dismissible) Navigator.close(sheet.routeId)
        }
    }
    Item {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: childrenRect.height
        // Taps on the content do not reach the barrier.
        MouseArea { anchors.fill: parent; z: -1 }
    }
}
