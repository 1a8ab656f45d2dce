// Grey at 40 % over everything with a centred circular progress indicator; it swallows input.
import QtQuick
import QtQuick.Controls

Rectangle {
    color: Qt.rgba(0.5, 0.5, 0.5, 0.4)
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => { wheel.accepted = true }
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: parent.visible
    }
}
