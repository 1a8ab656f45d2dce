// The opened account: its details, the help link and the hand-over to the host.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "successPage"
    required property int routeId
    // The reply of the final OTP as an object, and its text for the host (successArgs).
    required property var reply
    required property string dataJson
    color: Theme.white

    SuccessScreen { id: screen; reply: page.reply; dataJson: page.dataJson }
    Component.onCompleted: screen.created()

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: scroller
        objectName: "successScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: scroller.width
            EKycIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 160; height: 160
                name: "ic_success"
                color: Theme.brand
            }
            Item { width: 1; height: 8 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 10
                EKycIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 26; height: 26
                    name: "ic_check_success"
                    color: Theme.brand
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "successTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Đăng ký thành công")
                    color: Theme.brand
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(18)
                    font.bold: true
                }
            }
            Item { width: 1; height: 16 }
            EKycMediumText {
                x: 16
                width: column.width - 32
                text: qsTr("Thông tin về hợp đồng đã được gửi tới email của bạn")
                fontSize: 14
                fontWeight: 400
                textAlign: Text.AlignLeft
            }
            Item { width: 1; height: 16 }
            Rectangle {
                id: card
                objectName: "successCard"
                x: 16
                width: column.width - 32
                height: rows.height + 32
                radius: 8
                color: Theme.accountFill
                Column {
                    id: rows
                    x: 16; y: 16
                    width: card.width - 32
                    Repeater {
                        model: screen.rows
                        delegate: Column {
                            id: row
                            required property successRow modelData
                            objectName: row.modelData.name
                            width: rows.width
                            EKycLabelInfo {
                                visible: row.modelData.isLabel
                                wrapWidth: rows.width
                                title: row.modelData.title
                                content: row.modelData.value
                                contentColor: row.modelData.isBrand ? Theme.brand
                                              : row.modelData.isRed ? Theme.red : Theme.dark
                            }
                            EKycDashedSeperator {
                                visible: row.modelData.isSeparator
                                width: rows.width
                                height: 1
                                color: Theme.dash
                            }
                            Item { width: 1; height: 16 }
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            Text {
                Accessible.ignored: true
                id: note
                objectName: "successNote"
                x: 16
                width: column.width - 32
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                linkColor: Theme.brand
                color: Theme.medium
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
                text: qsTr("Lưu ý: Tài khoản số đẹp, dịch vụ ngân hàng điện tử chỉ được mở và kích hoạt"
                      + " sau khi quý khách đăng ký và thanh toán đầy đủ phí mở tài khoản số đẹp."
                      + "<a href=\"tutorial\"> Xem hướng dẫn</a>")
                onLinkActivated: screen.openSupportLink()
                EKycTextLinks { text: note.text; onActivated: screen.openSupportLink() }
                HoverHandler {
                    cursorShape: note.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            Item { width: 1; height: 24 }
            EKycButtonAction {
                objectName: "successLogin"
                x: 16
                width: column.width - 32
                text: qsTr("Đăng nhập Halvora LUMO")
                isEnable: true
                isLoading: false
                onTap: screen.successReturn()
            }
            Item { width: 1; height: 24 }
        }
    }
}
