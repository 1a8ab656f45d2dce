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

    function box(n) { return boxes.itemAt(n - 1) }
    function focusBox(n) { const b = box(n); if (b) b.forceActiveFocus() }
    // Digits as the applicant sees them, for the screen's tests and screenshots.
    function shownText() {
        let out = ""
        for (let i = 0; i < boxes.count; ++i) out += boxes.itemAt(i).text
        return out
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
