// The OTP screen of both OTPs: six digit boxes, the expiry countdown, resend, back, continue.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "otpPage"
    required property int routeId
    // The OTP kind ("OTP_STEP_ONE", "OTP_STEP_FOUR") and the business code of the reply.
    required property string type
    required property string code
    readonly property alias countdown: clock
    color: "white"

    OtpScreen { id: screen }
    OtpCountdown { id: clock; objectName: "otpCountdown" }
    Component.onDestruction: clock.stop()

    MouseArea {
        parent: scroller.contentItem
        width: page.width; height: Math.max(column.height, scroller.height)
        z: -1  // under the page's controls
        onClicked: page.forceActiveFocus()
    }

    // The page scrolls when larger text makes it taller than the window.
    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
    }
    Column {
        id: column
        parent: scroller.contentItem
        width: page.width
        Item { width: 1; height: 100 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, page.width - 24)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Vui lòng xác nhận mã OTP")
            color: Theme.dark
            font.family: Theme.boldFont
            font.pixelSize: Theme.fontPx(14)
            font.bold: true
        }
        Item { width: 1; height: 4 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: AccessText.plain(text)
            objectName: "otpExplanation"
            x: 12; width: page.width - 24
            wrapMode: Text.Wrap
            textFormat: screen.explanationIsCentred(page.code) ? Text.PlainText : Text.RichText
            horizontalAlignment: screen.explanationIsCentred(page.code) ? Text.AlignHCenter : Text.AlignLeft
            text: screen.explanation(page.code, EKycStepOneNotifier.phoneT24,
                                      EKycStepOneNotifier.phoneNumber)
            color: Theme.medium
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
        }
        Item { width: 1; height: 16 }
        EKycOTPEditTexts {
            id: digits
            objectName: "otpDigits"
            screen: screen
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Item { width: 1; height: 16 }
        // One line centred; on to the next line where the line is too short for it.
        Flow {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(expiry.implicitWidth + seconds.implicitWidth + unit.implicitWidth, page.width - 24)
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Mã OTP sẽ hết hạn sau %1 giây").arg(clock.countdown)
                id: expiry
                width: Math.min(implicitWidth, page.width - 24)
                wrapMode: Text.Wrap
                text: qsTr("Mã OTP sẽ hết hạn sau")
                color: Theme.medium
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
            }
            Text {
                id: seconds
                objectName: "otpCountdownText"
                Accessible.ignored: true
                text: " " + clock.countdown + " "
                color: Theme.red
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
            }
            Text {
                Accessible.ignored: true
                id: unit
                text: qsTr("giây")
                color: Theme.medium
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
            }
        }
        // Said aloud once every ten seconds, not at every tick.
        EKycLiveRegion { text: qsTr("Mã OTP sẽ hết hạn sau %1 giây").arg(Math.ceil(clock.countdown / 10) * 10) }
        Item { width: 1; height: 8 }
        Item {
            width: page.width
            height: Math.max(40, resend.height + 8)
            Text {
                id: resend
                objectName: "otpResend"
                Accessible.ignored: true
                anchors.centerIn: parent
                text: qsTr("Gửi lại mã OTP")
                color: clock.canResend ? Theme.brand : Theme.medium
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
            }
            EKycTapArea {
                objectName: "otpResendArea"
                name: qsTr("Gửi lại mã OTP")
                description: clock.canResend ? "" : qsTr("Gửi lại được khi mã hết hạn")
                anchors.fill: parent
                onClicked: screen.resend(clock, page.type, page.routeId)
            }
        }
        Item { width: 1; height: 8 }
        Row {
            id: buttons
            x: 16
            spacing: 16
            readonly property real buttonWidth: (page.width - 48) / 2
            EKycButtonActionNoBg {
                objectName: "otpBack"
                width: buttons.buttonWidth
                text: qsTr("Quay lại")
                onTap: screen.back(page.routeId)
            }
            EKycButtonAction {
                objectName: "otpContinue"
                width: buttons.buttonWidth
                text: qsTr("Tiếp tục")
                isEnable: EKycOTPNotifier.isOtpComplete
                isLoading: EKycOTPNotifier.isLoading
                onTap: screen.confirm(page.type, page.routeId)
            }
        }
    }
}
