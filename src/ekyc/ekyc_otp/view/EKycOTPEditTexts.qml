// The six digit boxes, 8 apart. Box 1 starts with the controller's first digit, the others
// empty; after that each box keeps what was typed in it (the row is never rebuilt by a redraw).
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Row {
    id: row
    required property OtpScreen screen
    spacing: 8
    readonly property string firstDigit: EKycOTPNotifier.firstDigit

    function focusBox(n: int) {
        const box = boxes.itemAt(n - 1)
        if (box) box.forceActiveFocus()
    }

    Repeater {
        id: boxes
        model: 6
        EKycOTPEditText {
            required property int index
            objectName: "otpBox" + (index + 1)
            number: index + 1
            startText: index === 0 ? row.firstDigit : ""
            onChangedTo: (content) => row.focusBox(row.screen.boxChanged(number, content))
        }
    }
    Component.onCompleted: focusBox(1)
}
