// A horizontal dashed line: dashes 5 wide, one per 10 pixels of width, spread edge to edge.
// Its height is the dashes' thickness.
pragma ComponentBehavior: Bound
import QtQuick
import "form_rules.mjs" as FormRules
import Ekyc

Item {
    id: separator
    property color color: Theme.dash
    readonly property int dashCount: FormRules.dashCount(width)

    implicitHeight: 1

    Repeater {
        model: separator.dashCount
        delegate: Rectangle {
            required property int index
            objectName: "dash"
            x: FormRules.dashX(index, separator.dashCount, separator.width)
            width: FormRules.DASH_WIDTH
            height: separator.height
            color: separator.color
        }
    }
}
