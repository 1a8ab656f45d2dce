// Screen 4.1: gender, the US-person question, the permanent and current addresses and the
// purpose of the account. Everything shown comes from the step-four controller.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "stepFourPointOnePage"
    required property int routeId
    readonly property bool loaded: screen.loaded
    color: Theme.white

    PersonalInfoScreen { id: screen }
    // The back arrow, the system back key and Escape (Root.back).
    function goBack(): void { screen.back() }
    Component.onCompleted: screen.open()

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: scroller
        objectName: "stepFourPointOneScroller"
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: page.width
            EKycBanner { width: page.width }
            Item { width: 1; height: 9 }
            EKycStepIndicator {
                objectName: "stepFourPointOneBack"
                width: page.width
                currentStep: 4
                onBack: page.goBack()
            }
            Column {
                x: 16; width: page.width - 32
                spacing: 0
                Item { width: 1; height: 16 }
                EKycMediumText { width: parent.width; text: qsTr("4.1   Thông tin bổ sung"); color: Theme.dark; fontSize: 16; fontWeight: 600 }
                Item { width: 1; height: 16 }
                EKycStepFourTitleText { width: parent.width; text: qsTr("I. Thông tin bổ sung") }
                Item { width: 1; height: 16 }
                EKycMediumText { text: qsTr("Giới tính"); color: Theme.dark; fontSize: 14 }
                Item { width: 1; height: 8 }
                EKycCheckedButtons {
                    objectName: "genderRow"
                    question: qsTr("Giới tính")
                    labels: [qsTr("Nam   "), qsTr("Nữ")]
                    tags: ["0", "1"]
                    names: ["genderMale", "genderFemale"]
                    selectedIndex: screen.genderIndex
                    onChanged: (index, tag) => screen.chooseGender(tag)
                }
                Item { width: 1; height: 8; visible: EKycStepFourNotifier.errorGender }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "genderError"
                    visible: EKycStepFourNotifier.errorGender
                    text: qsTr("Vui lòng nhập trường này")
                    color: Theme.red
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(12)
                }
                Item { width: 1; height: 16 }
                EKycMediumText {
                    width: parent.width
                    text: qsTr("Là công dân Hoa Kỳ, có thẻ thường trú nhân tại Hoa Kỳ (Thẻ Xanh) hoặc là cá nhân cư trú tại Hoa Kỳ?")
                    color: Theme.dark
                    fontSize: 14
                }
                Item { width: 1; height: 8 }
                EKycCheckedButtons {
                    objectName: "usPersonRow"
                    question: qsTr("Là công dân Hoa Kỳ")
                    labels: [qsTr("Không"), qsTr("Có")]
                    tags: ["false", "true"]
                    names: ["usPersonNo", "usPersonYes"]
                    selectedIndex: screen.usCitizenIndex
                    onChanged: (index, tag) => screen.chooseUSCitizen(tag)
                }
                Item { width: 1; height: 24 }
                EKycStepFourTitleText { width: parent.width; text: qsTr("II. Thông tin địa chỉ") }
                Item { width: 1; height: 16 }
                EKycMediumText { text: qsTr("1. Địa chỉ thường trú"); color: Theme.dark; fontSize: 14; fontWeight: 700 }
                Item { width: 1; height: 16 }
                EKycChooseAddressLoading { visible: !page.loaded; width: parent.width }
                // Created once the lead is in, so it starts from the lead's codes.
                Repeater {
                    model: page.loaded ? 1 : 0
                    EKycChooseAddress {
                        width: column.width - 32
                        name: "permanent"
                        provinceCode: screen.permanentAddress.provinceCode
                        districtCode: screen.permanentAddress.districtCode
                        wardCode: screen.permanentAddress.wardCode
                        address: screen.permanentAddress.street
                        isAddressError: EKycStepFourNotifier.residentalFourPointOneAddressError
                        onCityChanged: (entry) => screen.permanentChosen("province", entry.code, entry.name)
                        onDistrictChanged: (entry) => screen.permanentChosen("district", entry.code, entry.name)
                        onWardChanged: (entry) => screen.permanentChosen("ward", entry.code, entry.name)
                        onAddressEdited: (text) => screen.permanentStreetEdited(text)
                        onAddressLostFocus: screen.permanentStreetLeft()
                    }
                }
                Item { width: 1; height: 16 }
                EKycMediumText { text: qsTr("2. Địa chỉ nơi ở hiện tại"); color: Theme.dark; fontSize: 14; fontWeight: 700 }
                Item { width: 1; height: 16 }
                Row {
                    id: sameAddress
                    objectName: "sameAddressBox"
                    readonly property bool checked: EKycStepFourNotifier.usePermantAddressAsCurrentAddress
                    width: parent.width
                    spacing: 8
                    EKycIcon {
                        objectName: "sameAddressCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12
                        name: sameAddress.checked ? "ic_checkbox_checked" : "ic_checkbox_unchecked"
                        color: Theme.brand
                        minimumContrast: 3
                        EKycTapArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            // Taps go on to the row; this is where a reader and the keyboard press it.
                            acceptedButtons: Qt.NoButton
                            role: Accessible.CheckBox
                            name: qsTr("Sử dụng địa chỉ thường trú làm địa chỉ hiện tại")
                            checked: sameAddress.checked
                            onClicked: screen.toggleSameAddress()
                        }
                    }
                    EKycMediumText { width: sameAddress.width - 20; text: qsTr("Sử dụng địa chỉ thường trú làm địa chỉ hiện tại"); color: Theme.dark; fontSize: 14 }
                    TapHandler { onTapped: screen.toggleSameAddress() }
                }
                Item { width: 1; height: 16 }
                Repeater {
                    model: page.loaded && !EKycStepFourNotifier.usePermantAddressAsCurrentAddress ? 1 : 0
                    EKycChooseAddress {
                        width: column.width - 32
                        name: "current"
                        provinceCode: screen.currentAddress.provinceCode
                        districtCode: screen.currentAddress.districtCode
                        wardCode: screen.currentAddress.wardCode
                        address: screen.currentAddress.street
                        onCityChanged: (entry) => screen.currentChosen("province", entry.code, entry.name)
                        onDistrictChanged: (entry) => screen.currentChosen("district", entry.code, entry.name)
                        onWardChanged: (entry) => screen.currentChosen("ward", entry.code, entry.name)
                        onAddressEdited: (text) => screen.currentStreetEdited(text)
                        onAddressLostFocus: screen.currentStreetLeft()
                        isAddressError: EKycStepFourNotifier.currentFourPointOneAddressError
                    }
                }
                Item { width: 1; height: 16; visible: !EKycStepFourNotifier.usePermantAddressAsCurrentAddress }
                EKycStepFourTitleText { width: parent.width; text: qsTr("III. Thông tin giao dịch") }
                Item { width: 1; height: 16 }
                EKycMediumText { width: parent.width; text: qsTr("Mục đích sử dụng tài khoản Halvora"); color: Theme.dark; fontSize: 14 }
                Item { width: 1; height: 8 }
                EKycDropDownButton {
                    objectName: "usesDropDown"
                    label: qsTr("Mục đích sử dụng tài khoản Halvora")
                    width: parent.width
                    items: screen.usesEntries
                    selectedIndex: EKycStepFourNotifier.selectedUsesIndex
                    onChanged: (id) => screen.chooseUses(id)
                }
                Item { width: 1; height: 24 }
                EKycButtonAction {
                    objectName: "continueButton"
                    width: parent.width
                    text: qsTr("Tiếp tục")
                    isEnable: page.loaded
                    isLoading: EKycStepFourNotifier.isLoading
                    onTap: {
                        page.forceActiveFocus()
                        screen.submit(page.routeId)
                    }
                }
                Item { width: 1; height: 24 }
            }
        }
    }

}
