// A row of choices. A tap first marks the tapped one, then reports it; the caller's
// selectedIndex marks the choice again whenever it changes (-1 or out of range: none).
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

// The choices go on to a second line when one line is too short for them (a small phone,
// larger text).
Flow {
    id: buttons
    width: parent ? parent.width : implicitWidth
    spacing: 20
    // What each choice shows, and what it stands for, in order.
    property list<string> labels
    property list<string> tags
    // The objectName of each button, in the same order (for the robot and the tests).
    property list<string> names
    property int selectedIndex: -1
    // What the row answers, as a screen reader names the group of its choices.
    property string question
    Accessible.role: Accessible.Grouping
    Accessible.name: buttons.question
    signal changed(int index, string tag)

    property int shownIndex: selectedIndex
    onSelectedIndexChanged: shownIndex = selectedIndex

    Repeater {
        model: buttons.labels
        EKycCheckedButton {
            id: choice
            required property int index
            required property string modelData
            objectName: choice.index < buttons.names.length ? buttons.names[choice.index] : ""
            text: choice.modelData
            isChecked: choice.index === buttons.shownIndex
            onTap: {
                buttons.shownIndex = choice.index
                buttons.changed(choice.index, choice.index < buttons.tags.length ? buttons.tags[choice.index] : "")
            }
        }
    }
}
