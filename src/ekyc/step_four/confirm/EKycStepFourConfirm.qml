// The declarations and terms before the final OTP: a white card on a dark page.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "confirmPage"
    property int routeId: -1
    property var routeArgs: ({})
    color: "#FF2B343D"

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    // One declaration: the bullet and its text with links (brand colour, underlined).
    component Declaration: Row {
        id: line
        property string text
        x: 16
        width: card.width - 32
        spacing: 0
        Text {
            id: bullet
            text: "•"
            color: "#FF2B343D"
            font.family: ScreenLook.medium_font
            font.pixelSize: 14
        }
        Text {
            objectName: line.objectName + "Text"
            width: line.width - bullet.width
            text: line.text
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            linkColor: AppConfig.color
            color: "#FF2B343D"
            font.family: ScreenLook.medium_font
            font.pixelSize: 14
            font.weight: 400
            onLinkActivated: (link) => StepFourConfirmScreen.openLink(link)
            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }

    Rectangle {
        id: card
        objectName: "confirmCard"
        anchors.centerIn: parent
        width: page.width * 0.9
        height: content.height
        radius: 20
        color: "white"

        Column {
            id: content
            width: card.width
            spacing: 0
            Item { width: 1; height: 20 }
            EKycMediumText {
                width: card.width
                text: "Xác nhận thông tin"
                fontSize: 18
                fontWeight: 700
                color: "#FF2B343D"
                textAlign: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }
            Rectangle { width: card.width; height: 1; color: "#FFA7ADB2" }
            Item { width: 1; height: 16 }
            Column {
                width: card.width
                spacing: 4
                Text {
                    x: 16
                    text: "Tôi xác nhận"
                    color: "#FF2B343D"
                    font.family: ScreenLook.medium_font
                    font.pixelSize: 14
                }
                Declaration {
                    objectName: "declarationOwner"
                    text: " Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản"
                }
                Declaration {
                    objectName: "declarationTerms"
                    text: " Đã đọc và đồng ý với các Điều kiện giao dịch chung về"
                          + "<a href=\"account\"> Tài khoản thanh toán</a>, "
                          + "<a href=\"debitCard\"> Thẻ ghi nợ</a> và "
                          + "<a href=\"ebanking\"> Dịch vụ ngân hàng điện tử</a>"
                }
                Declaration {
                    objectName: "declarationContract"
                    text: " Đã đọc và đồng ý với các nội dung"
                          + "<a href=\"contract\"> Giấy đăng ký kiêm hợp đồng</a>"
                          + ". Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên"
                }
            }
            Item { width: 1; height: 24 }
            EKycButtonAction {
                objectName: "confirmButton"
                x: 16
                width: card.width - 32
                text: "Xác nhận"
                isEnable: true
                isLoading: EKycStepFourNotifier.isLoadingRegisterOtp
                onTap: StepFourConfirmScreen.confirm(page.routeId)
            }
            Item { width: 1; height: 8 }
            EKycButtonActionNoBg {
                objectName: "cancelButton"
                x: 16
                width: card.width - 32
                text: "Hủy"
                onTap: StepFourConfirmScreen.cancel(page.routeId)
            }
            Item { width: 1; height: 24 }
        }
    }
}
