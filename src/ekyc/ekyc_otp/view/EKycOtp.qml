// The OTP screen of both OTPs: six digit boxes, the expiry countdown, resend, back, continue.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "otpPage"
    property int routeId: -1
    property var routeArgs: ({})
    readonly property string type: routeArgs && routeArgs.type !== undefined ? routeArgs.type : ""
    readonly property string code: routeArgs && routeArgs.code !== undefined ? routeArgs.code : ""
    readonly property alias countdown: clock
    color: "white"

    OtpCountdown { id: clock; objectName: "otpCountdown" }
    Component.onDestruction: clock.stop()

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Column {
        width: page.width
        Item { width: 1; height: 100 }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Vui lòng xác nhận mã OTP"
            color: "#FF2B343D"
            font.family: ScreenLook.bold_font
            font.pixelSize: 14
            font.bold: true
        }
        Item { width: 1; height: 4 }
        Text {
            objectName: "otpExplanation"
            x: 12; width: page.width - 24
            wrapMode: Text.Wrap
            textFormat: OtpScreen.explanationIsCentred(page.code) ? Text.PlainText : Text.RichText
            horizontalAlignment: OtpScreen.explanationIsCentred(page.code) ? Text.AlignHCenter : Text.AlignLeft
            text: OtpScreen.explanation(page.code, EKycStepOneNotifier.phoneT24)
            color: ScreenLook.medium
            font.family: ScreenLook.medium_font
            font.pixelSize: 14
        }
        Item { width: 1; height: 16 }
        EKycOTPEditTexts {
            id: digits
            objectName: "otpDigits"
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                text: "Mã OTP sẽ hết hạn sau"
                color: ScreenLook.medium
                font.family: ScreenLook.medium_font
                font.pixelSize: 14
            }
            Text {
                objectName: "otpCountdownText"
                text: " " + clock.countdown + " "
                color: "#FFE10700"
                font.family: ScreenLook.medium_font
                font.pixelSize: 14
            }
            Text {
                text: "giây"
                color: ScreenLook.medium
                font.family: ScreenLook.medium_font
                font.pixelSize: 14
            }
        }
        Item { width: 1; height: 8 }
        Item {
            width: page.width
            height: 40
            Text {
                objectName: "otpResend"
                anchors.centerIn: parent
                text: "Gửi lại mã OTP"
                color: clock.canResend ? ScreenLook.brand : "#FF6D767E"
                font.family: ScreenLook.medium_font
                font.pixelSize: 14
            }
            MouseArea {
                objectName: "otpResendArea"
                anchors.fill: parent
                onClicked: OtpScreen.resend(clock, page.type, page.routeId)
            }
        }
        Item { width: 1; height: 8 }
        Row {
            x: 16
            spacing: 16
            readonly property real buttonWidth: (page.width - 48) / 2
            EKycButtonActionNoBg {
                objectName: "otpBack"
                width: parent.buttonWidth
                text: "Quay lại"
                onTap: OtpScreen.back(page.routeId)
            }
            EKycButtonAction {
                objectName: "otpContinue"
                width: parent.buttonWidth
                text: "Tiếp tục"
                isEnable: EKycOTPNotifier.isOtpComplete
                isLoading: EKycOTPNotifier.isLoading
                onTap: OtpScreen.confirm(page.type, page.routeId)
            }
        }
    }
}
