// A review of the service's reading of one card side: the uploaded picture, the rows that were
// read, "Chụp lại" and "Tiếp tục". The rows come from the side's page.
import QtQuick
import QtQuick.Window
import Ekyc

Rectangle {
    id: page
    required property string imageUrl
    property string title
    default property alias rows: rowColumn.data
    signal retake()
    signal proceed()
    color: Theme.white

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 24
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: page.width
            Item { width: 1; height: 47 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "reviewTitle"
                x: 16; width: page.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: page.title
                color: Theme.dark
                font.family: Theme.semiboldFont
                font.pixelSize: Theme.fontPx(16)
                font.weight: 600
            }
            Item { width: 1; height: 16 }
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: page.width - 116; height: 160
                radius: 8
                clip: true
                color: Theme.reviewFill
                Image {
                    objectName: "reviewImage"
                    anchors.fill: parent
                    source: page.imageUrl
                    fillMode: Image.PreserveAspectCrop
                }
            }
            Item { width: 1; height: 16 }
            Rectangle {
                x: 16; width: page.width - 32
                height: rowColumn.height + 16
                radius: 14
                color: Theme.reviewFill
                Column {
                    id: rowColumn
                    y: 8
                    x: 16; width: parent.width - 32
                    spacing: 8
                }
            }
            Item { width: 1; height: 12 }
            EKycMediumText {
                x: 16; width: page.width - 32
                fontStyle: EKycMediumText.Italic
                textAlign: Text.AlignHCenter
                text: qsTr("Vui lòng xác nhận để đảm bảo thông tin chính xác")
            }
            Item { width: 1; height: 16 }
            Row {
                id: buttons
                x: 16
                spacing: 16
                readonly property real half: (page.width - 32 - spacing) / 2
                EKycButtonActionNoBg {
                    objectName: "retakeButton"
                    width: buttons.half; height: Math.max(48, implicitHeight)
                    text: qsTr("Chụp lại")
                    onTap: page.retake()
                }
                EKycButtonAction {
                    objectName: "continueButton"
                    width: buttons.half; height: Math.max(48, implicitHeight)
                    text: qsTr("Tiếp tục")
                    onTap: page.proceed()
                }
            }
        }
    }
}
