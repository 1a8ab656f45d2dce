// Province, district and ward selectors and the detail address field. The choices are reported
// to the caller, which stores them; the caller's codes are read when the picker is created.
import QtQuick
import QtQuick.Controls.Basic
import Ekyc

Column {
    id: picker
    // Names the robot and the tests find: <name>City, <name>District, <name>Ward, <name>Street.
    property string name: "address"
    property string provinceCode
    property string districtCode
    property string wardCode
    property string address
    property bool isCityError: false
    property bool isDistrictError: false
    property bool isWardError: false
    property bool isAddressError: false
    signal cityChanged(addressEntry entry)
    signal districtChanged(addressEntry entry)
    signal wardChanged(addressEntry entry)
    signal addressEdited(string text)
    signal addressLostFocus()

    readonly property alias picking: picking
    spacing: 0

    AddressPicker { id: picking }
    Component.onCompleted: {
        picking.start(picker.provinceCode, picker.districtCode, picker.wardCode)
        street.text = picker.address
    }
    // The field follows the caller's text (the same text while the applicant types).
    onAddressChanged: if (street.text !== picker.address) street.text = picker.address

    Connections {
        target: picking
        function onCityChosen(entry: addressEntry) { picker.cityChanged(entry) }
        function onDistrictChosen(entry: addressEntry) { picker.districtChanged(entry) }
        function onWardChosen(entry: addressEntry) { picker.wardChanged(entry) }
    }

    EKycMediumText { text: qsTr("Tỉnh/ Thành phố"); fontSize: 14 }
    Item { width: 1; height: 18 }
    EKycChooseSelector {
        objectName: picker.name + "City"
        label: qsTr("Tỉnh/ Thành phố")
        width: picker.width
        text: picking.cityName
        onTap: picking.chooseCity()
    }
    Item { width: 1; height: 8; visible: picker.isCityError }
    EKycChooseErrorLine { objectName: picker.name + "CityError"; visible: picker.isCityError; shown: true }
    Item { width: 1; height: 16 }
    Row {
        width: picker.width
        spacing: 16
        Column {
            width: (picker.width - 16) / 2
            EKycMediumText { text: qsTr("Quận huyện"); fontSize: 14 }
            Item { width: 1; height: 18 }
            EKycChooseSelector {
                objectName: picker.name + "District"
                label: qsTr("Quận huyện")
                width: parent.width
                text: picking.districtName
                onTap: picking.chooseDistrict()
            }
            Item { width: 1; height: 8 }
            EKycChooseErrorLine { objectName: picker.name + "DistrictError"; width: parent.width; shown: picker.isDistrictError }
        }
        Column {
            width: (picker.width - 16) / 2
            EKycMediumText { text: qsTr("Phường xã"); fontSize: 14 }
            Item { width: 1; height: 18 }
            EKycChooseSelector {
                objectName: picker.name + "Ward"
                label: qsTr("Phường xã")
                width: parent.width
                text: picking.wardName
                onTap: picking.chooseWard()
            }
            Item { width: 1; height: 8 }
            EKycChooseErrorLine { objectName: picker.name + "WardError"; width: parent.width; shown: picker.isWardError }
        }
    }
    Item { width: 1; height: 16 }
    EKycMediumText { text: qsTr("Địa chỉ chi tiết"); fontSize: 14 }
    Item { width: 1; height: 11 }
    TextField {
        id: street
        objectName: picker.name + "Street"
        // The robot's fill() reaches a field's input through fieldItem.
        readonly property Item fieldItem: street
        Accessible.name: qsTr("Địa chỉ chi tiết")
        width: picker.width
        placeholderText: qsTr("Nhập địa chỉ chi tiết")
        placeholderTextColor: Theme.grey
        maximumLength: 70
        inputMethodHints: Qt.ImhNoPredictiveText
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        leftPadding: 16; topPadding: 12; rightPadding: 16; bottomPadding: 15
        background: Rectangle { radius: 8; color: Theme.fill; border.width: 1; border.color: Theme.white }
        onTextEdited: picker.addressEdited(text)
        onActiveFocusChanged: if (!activeFocus) picker.addressLostFocus()
        EKycFocusRing { reason: street.focusReason }
    }
    Item { width: 1; height: 8; visible: picker.isAddressError }
    EKycChooseErrorLine { objectName: picker.name + "StreetError"; width: picker.width; visible: picker.isAddressError; shown: true }
}
