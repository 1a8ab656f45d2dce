// Step one: phone number and ID card number, then "Tiếp tục" registers them.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "stepOnePage"
    property int routeId: -1
    property var routeArgs: ({})
    color: "white"

    // A new key on every notification: the fields show the controller's values and errors
    // again, as a rebuild would.
    property int buildKey: 0
    Connections {
        target: EKycStepOneNotifier
        function onPhoneNumberChanged() { page.buildKey++ }
        function onIdNumberChanged() { page.buildKey++ }
        function onLoadingChanged() { page.buildKey++ }
        function onReplyChanged() { page.buildKey++ }
    }

    Component.onCompleted: StepOneScreen.created()

    // A tap outside a field takes the focus away (the keyboard closes).
    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: page.width
            EKycBanner { width: page.width }
            Item { width: 1; height: 9 }
            EKycStepIndicator {
                width: page.width
                currentStep: 1
                onBack: StepOneScreen.back()
            }
            Item { width: 1; height: 16 }
            EKycEditTextPhoneNumber {
                objectName: "phoneField"
                x: 16; width: page.width - 32
                key: page.buildKey
                text: EKycStepOneNotifier.phoneNumber
                errorText: EKycStepOneNotifier.phoneNumberError
                onCallback: (value) => EKycStepOneNotifier.setPhoneNumber(value)
                onEditTextLostFocus: EKycStepOneNotifier.validatePhoneNumber()
            }
            Item { width: 1; height: 16 }
            EKycEditText {
                objectName: "idField"
                x: 16; width: page.width - 32
                key: page.buildKey
                text: EKycStepOneNotifier.idNumber
                title: "Nhập số CMND / CCCD"
                subTitle: "Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự"
                hintText: "187xxxxxxx"
                errorText: EKycStepOneNotifier.idNumberError
                maxLength: 12
                currentTextInputType: Qt.ImhDigitsOnly
                onCallback: (value) => EKycStepOneNotifier.setIdNumber(value)
            }
            Item { width: 1; height: 16 }
            EKycButtonAction {
                objectName: "continueButton"
                x: 16; width: page.width - 32
                text: "Tiếp tục"
                isEnable: true
                isLoading: EKycStepOneNotifier.isLoading
                onTap: {
                    page.forceActiveFocus()
                    StepOneScreen.submit(page.routeId)
                }
            }
            Item { width: 1; height: 16 }
        }
    }
}
