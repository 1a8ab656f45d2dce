// Step three's hub: what the applicant undertakes, the general-conditions link and "Bắt đầu".
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "stepThreePage"
    required property int routeId
    color: Theme.white
    StepThreeScreen { id: screen }

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 24
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: page.width
            EKycBanner { width: page.width }
            Item { width: 1; height: 9 }
            EKycStepIndicator {
                objectName: "stepThreeBack"
                width: page.width
                currentStep: 3
                onBack: Navigator.close(page.routeId)
            }
            Item { width: 1; height: 16 }
            EKycIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 272; height: 170
                name: "ic_step_three_cccd"
                color: Theme.brand
            }
            Item { width: 1; height: 16 }
            EKycMediumText {
                x: 16; width: page.width - 32
                text: qsTr("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo")
                textAlign: Text.AlignHCenter
            }
            Item { width: 1; height: 12 }
            Rectangle {
                objectName: "obligationsBox"
                x: 16; width: page.width - 32
                height: 248
                radius: 16
                color: Theme.white
                border.width: 1
                border.color: Theme.line
                clip: true
                Flickable {
                    objectName: "obligationsScroller"
                    anchors.fill: parent
                    anchors.margins: 12
                    contentHeight: obligations.height
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: obligations
                        width: parent.width
                        spacing: 8
                        EKycMediumText {
                            width: parent.width
                            color: Theme.dark
                            text: qsTr("• Không sử dụng CMND/CCCD giả mạo, không chính chủ. Khách hàng chịu hoàn toàn trách nhiệm trước pháp luật về hình ảnh CMND/CCCD và các thông tin đã cung cấp.")
                        }
                        EKycMediumText {
                            width: parent.width
                            color: Theme.dark
                            text: qsTr("• Không được cho thuê, cho mượn tài khoản/thẻ ghi nợ, hoặc sử dụng tài khoản/thẻ ghi nợ của mình để thực hiện các giao dịch bất hợp pháp.")
                        }
                        EKycMediumText {
                            objectName: "conditionsText"
                            width: parent.width
                            color: Theme.dark
                            textFormat: Text.StyledText
                            linkColor: Theme.brand
                            text: qsTr("• Không được sử dụng tài khoản thanh toán/thẻ ghi nợ để thực hiện các giao dịch nhằm mục đích rửa tiền, tài trợ khủng bố, lừa đảo, gian lận hoặc các hành vi vi phạm pháp luật khác. Đồng thời, Quý khách đảm bảo tuân thủ đầy đủ các trách nhiệm, nghĩa vụ theo Hợp đồng mở và sử dụng TKTT ký kết với Halvora, bao gồm<a href=\"conditions\"><u> Điều kiện giao dịch chung </u></a>")
                            onLinkActivated: screen.openUrl()
                        }
                    }
                }
            }
            Item { width: 1; height: 16 }
            EKycMediumText {
                x: 16; width: page.width - 32
                textFormat: Text.StyledText
                textAlign: Text.AlignHCenter
                text: qsTr("Nhấn <b>Bắt đầu</b> thực hiện việc xác thực thông tin")
            }
            Item { width: 1; height: 16 }
            EKycButtonAction {
                objectName: "continueButton"
                x: 16; width: page.width - 32
                text: qsTr("Bắt đầu")
                onTap: screen.startCapture()
            }
        }
    }
}
