// Step two: the phone number as account number, or a special number found by its ending
// digits and held with its fee, or no special number.
import QtQuick
import QtQuick.Controls
import Ekyc

Rectangle {
    id: page
    objectName: "stepTwoPage"
    required property int routeId
    required property string lastStep
    readonly property bool phoneChoice: EKycStepTwoNotifier.specialNumberType === "SPECIAL_NUMBER_TYPE_PHONE_NUMBER"
    readonly property bool tailChoice: EKycStepTwoNotifier.specialNumberType === "SPECIAL_NUMBER_TYPE_TAIL_NUMBER"
    color: "white"
    StepTwoScreen { id: screen }
    Component.onCompleted: screen.opened(page.lastStep)

    // The field shows the controller's digits after every change there (e.g. cleared by the
    // phone-number choice), with the cursor at the end.
    readonly property string tailNumber: EKycStepTwoNotifier.tailNumber
    onTailNumberChanged: if (tail.text !== tailNumber) {
        tail.text = tailNumber
        tail.cursorPosition = tail.text.length
    }

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: scroller
        objectName: "stepTwoScroller"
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
                currentStep: 2
                onBack: Navigator.close(page.routeId)
            }
            Item { width: 1; height: 16 }
            EKycMediumText {
                x: 16; width: page.width - 32
                text: qsTr("Halvora tặng bạn 1 số tài khoản như ý: số ngày sinh nhật, số điện thoại")
                fontSize: 14
                fontWeight: 400
                textAlign: Text.AlignHCenter
            }
            Item { width: 1; height: 8 }
            Item {
                width: page.width
                height: 24
                Text {
                    objectName: "feeDetailsLink"
                    Accessible.ignored: true
                    anchors.centerIn: parent
                    text: qsTr("Chi tiết biểu phí")
                    color: Theme.brand
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                    EKycTapArea { anchors.fill: parent; anchors.margins: -8; role: Accessible.Link; name: qsTr("Chi tiết biểu phí"); onClicked: screen.openFeeSheet() }
                }
            }
            Item { width: 1; height: 16 }
            EKycRadio {
                objectName: "phoneRadio"
                x: 16; width: page.width - 32
                isSelected: page.phoneChoice
                text: qsTr("Tôi muốn chọn số điện thoại làm số tài khoản")
                onTap: screen.choosePhoneNumber()
            }
            Item { width: 1; height: 16 }
            EKycEditText {
                objectName: "phoneReadOnly"
                label: qsTr("Số điện thoại")
                x: 16; width: page.width - 32
                enabled: false
                text: EKycStepOneNotifier.phoneNumber
            }
            EKycRadio {
                objectName: "tailRadio"
                x: 16; width: page.width - 32
                isSelected: page.tailChoice
                text: qsTr("Chọn đuôi số tài khoản mong muốn")
                onTap: screen.chooseTailNumber()
            }
            Item { width: 1; height: 16 }
            TextField {
                id: tail
                objectName: "tailNumberField"
                Accessible.name: qsTr("Đuôi số tài khoản mong muốn")
                x: 16; width: page.width - 32
                placeholderText: qsTr("Ví dụ: 686868")
                placeholderTextColor: Theme.grey
                maximumLength: 15
                inputMethodHints: Qt.ImhDigitsOnly
                color: Theme.dark
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
                leftPadding: 16; topPadding: 12; rightPadding: 0; bottomPadding: 15
                background: Rectangle { radius: 8; color: Theme.fill; border.width: 1; border.color: "white" }
                Component.onCompleted: text = EKycStepTwoNotifier.tailNumber
                onTextEdited: screen.tailNumberEdited(text)
                onActiveFocusChanged: if (activeFocus) screen.tailNumberFocused()
                EKycFocusRing { reason: tail.focusReason }
            }
            Item { width: 1; height: 6 }
            EKycMediumText {
                x: 16; width: page.width - 32
                text: qsTr("Nhập dãy số từ 3 đến 15 ký tự ")
                fontSize: 12
                fontWeight: 400
                textAlign: Text.AlignLeft
            }
            Item { width: 1; height: 16 }
            Column {
                visible: page.tailChoice
                x: 16; width: page.width - 32
                EKycMediumText {
                    width: parent.width
                    text: qsTr("Chọn độ dài số tài khoản")
                    fontSize: 14
                    fontWeight: 400
                    textAlign: Text.AlignLeft
                }
                Item { width: 1; height: 8 }
                EKycDropDownButton {
                    objectName: "lengthDropDown"
                    label: qsTr("Chọn độ dài số tài khoản")
                    width: parent.width
                    items: EKycStepTwoNotifier.tailNumberTypes
                    selectedIndex: EKycStepTwoNotifier.selectedTailNumberType
                    onChanged: (id) => { if (id !== undefined && id !== null) EKycStepTwoNotifier.setSelectedTailNumberType(id) }
                }
                Item { width: 1; height: 16 }
            }
            EKycButtonAction {
                objectName: "searchButton"
                x: 16; width: page.width - 32
                text: page.phoneChoice ? qsTr("Tiếp tục") : qsTr("Tìm kiếm")
                isEnable: true
                isLoading: EKycStepTwoNotifier.isLoading
                onTap: {
                    page.forceActiveFocus()
                    screen.search(page.routeId)
                }
            }
            Item { width: 1; height: 16 }
            EKycStepTwoSelectButtons {
                objectName: "lengthTabs"
                width: page.width
                model: EKycStepTwoNotifier.lstEKycStepTwoSelectButtonModel
                selectedId: EKycStepTwoNotifier.selectedEKycStepTwoSelectButtonIndex
                screen: screen
                onTabTapped: (id) => screen.tabTapped(id)
            }
            Item { width: 1; height: 19 }
            EKycAccountList {
                objectName: "accountList"
                x: 18; width: page.width - 36
                routeId: page.routeId
                screen: screen
            }
            Item { width: 1; height: 19 }
            Item {
                width: page.width
                height: Math.max(28, declineText.height)
                Row {
                    objectName: "declineRow"
                    visible: !EKycStepTwoNotifier.isLoadingUnselectedAccount
                    anchors.centerIn: parent
                    spacing: 8
                    Text {
                        id: declineText
                        objectName: "declineText"
                        Accessible.ignored: true
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, page.width - 64)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Tôi không muốn sử dụng số đẹp")
                        color: Theme.line
                        font.family: Theme.mediumFont
                        font.pixelSize: Theme.fontPx(12)
                        EKycTapArea { anchors.fill: parent; name: qsTr("Tôi không muốn sử dụng số đẹp"); onClicked: screen.decline(page.routeId) }
                    }
                    EKycIcon {
                        width: 24; height: 24
                        Accessible.ignored: true
                        name: "ic_arrow_right"
                    }
                }
                EKycProgress {
                    objectName: "declineSpinner"
                    anchors.centerIn: parent
                    visible: EKycStepTwoNotifier.isLoadingUnselectedAccount
                }
            }
            Item { width: 1; height: 16 }
        }
    }
}
