// The declarations and terms before the final OTP: a white card on a dark page.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "confirmPage"
    required property int routeId
    color: Theme.dark

    StepFourConfirmScreen { id: screen }

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    // One declaration: the bullet and its text with links (brand colour, underlined).
    component Declaration: Row {
        id: line
        property string text
        signal linkTapped(string link)
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            id: bullet
            text: "•"
            color: Theme.dark
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
        }
        Text {
            Accessible.ignored: true
            id: lineText
            objectName: line.objectName + "Text"
            width: line.width - bullet.width
            text: line.text
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            linkColor: Theme.brand
            color: Theme.dark
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
            font.weight: 400
            onLinkActivated: (link) => line.linkTapped(link)
            EKycTextLinks { text: line.text; onActivated: (link) => line.linkTapped(link) }
            HoverHandler {
                cursorShape: lineText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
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
        color: Theme.white

        Column {
            id: content
            width: card.width
            Item { width: 1; height: 20 }
            EKycMediumText {
                width: card.width
                text: qsTr("Xác nhận thông tin")
                fontSize: 18
                fontWeight: 700
                color: Theme.dark
                textAlign: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }
            Rectangle { width: card.width; height: 1; color: Theme.grey }
            Item { width: 1; height: 16 }
            Column {
                x: 16
                width: card.width - 32
                spacing: 4
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: qsTr("Tôi xác nhận")
                    color: Theme.dark
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                }
                Declaration {
                    objectName: "declarationOwner"
                    width: card.width - 32
                    text: qsTr(" Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản")
                }
                Declaration {
                    objectName: "declarationTerms"
                    width: card.width - 32
                    text: qsTr(" Đã đọc và đồng ý với các Điều kiện giao dịch chung về"
                          + "<a href=\"account\"> Tài khoản thanh toán</a>, "
                          + "<a href=\"debitCard\"> Thẻ ghi nợ</a> và "
                          + "<a href=\"ebanking\"> Dịch vụ ngân hàng điện tử</a>")
                    onLinkTapped: (link) => screen.openLink(link)
                }
                Declaration {
                    objectName: "declarationContract"
                    width: card.width - 32
                    text: qsTr(" Đã đọc và đồng ý với các nội dung"
                          + "<a href=\"contract\"> Giấy đăng ký kiêm hợp đồng</a>"
                          + ". Bằng việc bấm Xác nhận Tôi đồng ý với các nội dung nêu trên")
                    onLinkTapped: (link) => screen.openLink(link)
                }
            }
            Item { width: 1; height: 24 }
            EKycButtonAction {
                objectName: "confirmButton"
                x: 16
                width: card.width - 32
                text: qsTr("Xác nhận")
                isEnable: true
                isLoading: EKycStepFourNotifier.isLoadingRegisterOtp
                onTap: screen.confirm(page.routeId)
            }
            Item { width: 1; height: 8 }
            EKycButtonActionNoBg {
                objectName: "cancelButton"
                x: 16
                width: card.width - 32
                text: qsTr("Hủy")
                onTap: screen.cancel(page.routeId)
            }
            Item { width: 1; height: 24 }
        }
    }
}
