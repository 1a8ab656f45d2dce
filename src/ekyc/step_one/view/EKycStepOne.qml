// Step one: phone number and ID card number, then "Tiếp tục" registers them.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "stepOnePage"
    required property int routeId
    color: "white"

    StepOneScreen { id: screen }
    // The back arrow, the system back key and Escape (Root.back).
    function goBack() { screen.back() }
    Component.onCompleted: screen.created()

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
                onBack: page.goBack()
            }
            Item { width: 1; height: 16 }
            EKycEditTextPhoneNumber {
                objectName: "phoneField"
                x: 16; width: page.width - 32
                text: EKycStepOneNotifier.phoneNumber
                errorText: EKycStepOneNotifier.phoneNumberError
                onCallback: (value) => EKycStepOneNotifier.setPhoneNumber(value)
                onEditTextLostFocus: EKycStepOneNotifier.validatePhoneNumber()
            }
            Item { width: 1; height: 16 }
            EKycEditText {
                id: idField
                objectName: "idField"
                x: 16; width: page.width - 32
                text: EKycStepOneNotifier.idNumber
                title: qsTr("Nhập số CMND / CCCD")
                subTitle: qsTr("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự")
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
                text: qsTr("Tiếp tục")
                isEnable: true
                isLoading: EKycStepOneNotifier.isLoading
                onTap: {
                    page.forceActiveFocus()
                    screen.submit(page.routeId)
                }
            }
            Item { width: 1; height: 16 }
        }
    }
}
