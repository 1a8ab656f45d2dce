// A radio line. The caller owns the selection: it changes isSelected in onTap.
import QtQuick

Item {
    id: radio
    property bool isSelected: false
    property string text
    signal tap()

    // The label wraps within the line the caller gives (from its own width, not the row's).
    implicitWidth: 28 + label.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        width: radio.width
        spacing: 10
        Image {
            objectName: "radioImage"
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            source: radio.isSelected ? "qrc:/Ekyc/assets/images/ic_radio_active.png"
                                     : "qrc:/Ekyc/assets/images/ic_radio.png"
            sourceSize.width: 54; sourceSize.height: 54
            smooth: true
            mipmap: true
        }
        EKycMediumText {
            id: label
            objectName: "radioLabel"
            width: Math.min(implicitWidth, radio.width - 28)
            anchors.verticalCenter: parent.verticalCenter
            text: radio.text
            fontSize: 14
            fontWeight: 400
            textAlign: Text.AlignLeft
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: radio.tap()
    }
}
