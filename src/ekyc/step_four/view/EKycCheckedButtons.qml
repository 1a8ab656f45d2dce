// A row of choices. A tap first marks the tapped one, then reports it; the caller's
// selectedIndex marks the choice again whenever it changes (-1 or out of range: none).
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Row {
    id: buttons
    // {index, name, tag} (EKycCheckedButtonModel), in order.
    property var items: []
    // The objectName of each button, in the same order (for the robot and the tests).
    property var names: []
    property int selectedIndex: -1
    signal changed(var model)

    property int shownIndex: selectedIndex
    onSelectedIndexChanged: shownIndex = selectedIndex

    Repeater {
        model: buttons.items
        EKycCheckedButton {
            id: choice
            required property int index
            required property var modelData
            objectName: choice.index < buttons.names.length ? buttons.names[choice.index] : ""
            model: choice.modelData
            isChecked: choice.index === buttons.shownIndex
            isLast: choice.index === buttons.items.length - 1
            onTap: {
                buttons.shownIndex = choice.modelData.index
                buttons.changed(choice.modelData)
            }
        }
    }
}
