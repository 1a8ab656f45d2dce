// The mobile-number field of step one: fixed title and hint, ten digits at most, and the
// remaining-digits counter. Its error follows the caller's errorText directly.
import QtQuick
import QtQuick.Controls.Basic
import "form_rules.mjs" as FormRules
import Ekyc

Rectangle {
    id: phone
    property string text
    property string errorText: ""
    signal callback(string text)
    signal editTextLostFocus()

    readonly property alias currentText: field.text
    // A binding, so that a change of language reaches it too.
    readonly property string counterText: counterFor(acceptedText)
    readonly property bool hasError: errorText !== ""
    readonly property alias fieldItem: field
    // The last accepted content, put back when a change is refused.
    property string acceptedText

    // Typed by its return: a rule of the JavaScript module gives the compiler no type.
    function counterFor(value: string): string { return qsTr("Còn lại %1/10 số").arg(FormRules.phoneDigitsLeft(value)) }
    function reset() {
        field.text = text
        acceptedText = text
    }
    Component.onCompleted: reset()
    // While the applicant types, the caller's text comes back equal: the cursor stays put.
    onTextChanged: if (field.text !== text) reset()

    color: "white"
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: parent.width
        spacing: 0

        EKycMediumText {
            objectName: "title"
            id: phoneTitle
            width: parent.width
            text: qsTr("Nhập số điện thoại")
            fontSize: 14
            fontWeight: 400
        }
        Item { width: 1; height: 8 }
        TextField {
            id: field
            objectName: "field"
            Accessible.name: phoneTitle.text
            Accessible.description: phone.hasError ? phone.errorText : phone.counterText
            width: parent.width
            leftPadding: 16
            topPadding: 12
            rightPadding: 0
            bottomPadding: 15
            color: Theme.dark
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
            placeholderText: "09xx xxx xxx"
            placeholderTextColor: Theme.grey
            maximumLength: FormRules.PHONE_MAX_LENGTH
            inputMethodHints: Qt.ImhDigitsOnly
            selectByMouse: true
            background: Rectangle {
                objectName: "fieldBackground"
                radius: 8
                color: Theme.fill
                border.width: 1
                border.color: !field.activeFocus && phone.hasError ? Theme.red : Theme.white
            }
            onTextEdited: {
                if (!FormRules.phoneAcceptsChange(text)) {
                    text = phone.acceptedText
                    return
                }
                phone.acceptedText = text
                phone.callback(text)
            }
            onActiveFocusChanged: if (!activeFocus) phone.editTextLostFocus()
            EKycFocusRing { reason: field.focusReason }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "errorLine"
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
            width: parent.width
            visible: phone.hasError
            text: phone.errorText
            color: Theme.red
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(12)
            font.weight: 400
            wrapMode: Text.Wrap
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "counter"
            width: parent.width
            text: phone.counterText
            color: Theme.dark
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(12)
        }
    }
}
