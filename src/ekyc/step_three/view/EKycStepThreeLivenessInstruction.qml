// Before the selfie video: what to do, then "Bắt đầu".
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "livenessInstructionPage"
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
                objectName: "livenessInstructionBack"
                width: page.width
                currentStep: 3
                onBack: Navigator.close(page.routeId)
            }
            Item { width: 1; height: 16 }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 16; width: page.width - 32
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("3.3   Quay Video")
                color: Theme.dark
                font.family: Theme.semiboldFont
                font.pixelSize: Theme.fontPx(16)
            }
            Item { width: 1; height: 8 }
            EKycLivenessAnimation {
                objectName: "livenessAnimation"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 300; height: 300
            }
            Item { width: 1; height: 27 }
            EKycMediumText {
                x: 16; width: page.width - 32
                textAlign: Text.AlignHCenter
                text: qsTr("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo")
            }
            Item { width: 1; height: 8 }
            EKycMediumText {
                x: 16; width: page.width - 32
                color: Theme.dark
                text: qsTr("1. Nhìn thẳng camera và cử động nhẹ\n2. Không đeo kính, khẩu trang để đạt kết quả tốt nhất")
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
                onTap: screen.startLiveness()
            }
        }
    }
}
