// The keyboard focus ring: a brand-coloured outline around the control while it has the focus.
import QtQuick
import Ekyc

Rectangle {
    // Why the control has the focus: a field takes it from a tap too, which shows no ring.
    property int reason: Qt.TabFocusReason
    property bool shown: parent !== null && parent.activeFocus
                         && (reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason)
    anchors.fill: parent
    anchors.margins: -3
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Theme.brand
    visible: shown
    Accessible.ignored: true
}
