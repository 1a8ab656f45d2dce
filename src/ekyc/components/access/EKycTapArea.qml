// A tap target that a screen reader and a keyboard reach as well as a finger: the accessible
// node of a custom control (its role and name), reached by Tab, pressed by Enter, Return and
// Space, with the focus ring while it has the keyboard focus. Every press is the same `clicked`
// a tap gives, so the control's own handler does the work.
import QtQuick
import Ekyc

MouseArea {
    id: area
    property string name
    property string description
    property int role: Accessible.Button
    property bool checked: false

    function press(): void {
        if (area.enabled)
            area.clicked(null)
    }

    activeFocusOnTab: enabled
    Accessible.role: area.role
    Accessible.name: area.name
    Accessible.description: area.description
    Accessible.focusable: true
    Accessible.checkable: area.role === Accessible.RadioButton || area.role === Accessible.CheckBox
    Accessible.checked: area.checked
    Accessible.onPressAction: area.press()
    Accessible.onToggleAction: area.press()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            area.press()
        }
    }
    EKycFocusRing {}
}
