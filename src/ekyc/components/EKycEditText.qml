// A titled text field with error and help lines. The field shows `text` and the error line
// `errorText` whenever the caller changes them; the first keystroke hides the error.
import QtQuick
import QtQuick.Controls.Basic
import Ekyc

Column {
    id: edit
    property string text
    property string title
    property string hintText
    property string errorText
    property string subTitle
    // What a screen reader calls the field: its title, else its hint.
    property string label: title !== "" ? title : hintText
    property int maxLength: 200
    property int currentTextInputType: Qt.ImhNone
    signal callback(string text)
    signal editTextLostFocus()

    // What the field shows now; `text` is only its starting value.
    readonly property alias currentText: field.text
    property string errorState
    readonly property bool hasError: errorState !== ""
    readonly property alias fieldItem: field

    Component.onCompleted: {
        field.text = text
        errorState = errorText
    }
    // While the applicant types, the caller's text comes back equal: the cursor stays put.
    onTextChanged: if (field.text !== text) field.text = text
    onErrorTextChanged: errorState = errorText

    spacing: 0

    EKycMediumText {
        objectName: "title"
        width: parent.width
        visible: edit.title !== ""
        text: edit.title
        fontSize: 14
        fontWeight: 400
    }
    Item { width: 1; height: 8; visible: edit.title !== "" }
    TextField {
        id: field
        objectName: "field"
        EKycFocusRing { reason: field.focusReason }
        Accessible.name: edit.label
        Accessible.description: edit.hasError ? edit.errorState : edit.subTitle
        width: parent.width
        leftPadding: 16
        topPadding: 12
        rightPadding: 0
        bottomPadding: 15
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        // The hint is drawn below (it wraps where the toolkit's placeholder would be cut).
        implicitHeight: Math.max(contentHeight, hint.height) + topPadding + bottomPadding
        maximumLength: edit.maxLength
        inputMethodHints: edit.currentTextInputType
        selectByMouse: true
        background: Rectangle {
            objectName: "fieldBackground"
            radius: 8
            color: Theme.fill
            border.width: 1
            border.color: !field.activeFocus && edit.hasError ? Theme.red : Theme.white
        }
        EKycMediumText {
            id: hint
            objectName: "hint"
            x: field.leftPadding; y: field.topPadding
            width: field.width - field.leftPadding - 16
            visible: field.length === 0 && field.preeditText === ""
            text: edit.hintText
            color: Theme.grey
            fontSize: 14
        }
        onTextEdited: {
            edit.errorState = ""
            edit.callback(text)
        }
        onActiveFocusChanged: if (!activeFocus) edit.editTextLostFocus()
    }
    Item { width: 1; height: 8 }
    Text {
        objectName: "errorLine"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
        width: parent.width
        visible: edit.hasError
        text: edit.errorState
        color: Theme.red
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
        font.weight: 400
        wrapMode: Text.Wrap
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "subTitleLine"
        width: parent.width
        visible: edit.subTitle !== "" && !edit.hasError
        text: edit.subTitle
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
        font.weight: 400
        wrapMode: Text.Wrap
    }
}
