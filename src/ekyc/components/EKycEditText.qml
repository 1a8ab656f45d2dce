// A titled text field with error and help lines. Text and error are read when the field is
// created, or created afresh by a new `key`; the first keystroke clears the error.
import QtQuick
import QtQuick.Controls.Basic

Column {
    id: edit
    property var key
    property string text
    property string title
    property string hintText
    property string errorText
    property string subTitle
    property int maxLength: 200
    property int currentTextInputType: Qt.ImhNone
    signal callback(string text)
    signal editTextLostFocus()

    // What the field shows now; `text` is only its starting value.
    readonly property alias currentText: field.text
    property string errorState
    readonly property bool hasError: errorState !== ""
    readonly property alias fieldItem: field

    function reset() {
        field.text = text
        errorState = errorText
    }
    Component.onCompleted: reset()
    onKeyChanged: reset()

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
        width: parent.width
        leftPadding: 16
        topPadding: 12
        rightPadding: 0
        bottomPadding: 15
        color: "#FF2B343D"
        font.family: "svn_gilroy_medium"
        font.pixelSize: 14
        placeholderText: edit.hintText
        placeholderTextColor: "#FFA7ADB2"
        maximumLength: edit.maxLength
        inputMethodHints: edit.currentTextInputType
        selectByMouse: true
        background: Rectangle {
            objectName: "fieldBackground"
            radius: 8
            color: "#FFE7E6E6"
            border.width: 1
            border.color: !field.activeFocus && edit.hasError ? "#FFE10700" : "#FFFFFFFF"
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
        width: parent.width
        visible: edit.hasError
        text: edit.errorState
        color: "#FFE10700"
        font.family: "svn_gilroy_medium"
        font.pixelSize: 12
        font.weight: 400
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "subTitleLine"
        width: parent.width
        visible: edit.subTitle !== "" && !edit.hasError
        text: edit.subTitle
        color: "#FF2B343D"
        font.family: "svn_gilroy_medium"
        font.pixelSize: 12
        font.weight: 400
        wrapMode: Text.Wrap
    }
}
