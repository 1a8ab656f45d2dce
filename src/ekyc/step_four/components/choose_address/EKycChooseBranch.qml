// Province, district and branch selectors and the chosen branch's address. The choices are
// reported to the caller; the caller's codes are read when the picker is created.
import QtQuick
import QtQuick.Window
import Ekyc

Column {
    id: picker
    // Names the robot and the tests find: <name>City, <name>District, <name>Branch.
    property string name: "branch"
    property string provinceCode
    property string districtCode
    property string branchCode
    // The caller's stored address; the picker shows the one it looks up itself.
    property string branchAddress
    property bool isBranchError: false
    signal cityChanged(addressEntry entry)
    signal districtChanged(addressEntry entry)
    signal branchChanged(addressEntry entry, string address, string branchName)

    readonly property alias picking: picking
    readonly property real screenWidth: Window.width
    spacing: 0

    AddressPicker { id: picking; branches: true }
    Component.onCompleted: picking.start(picker.provinceCode, picker.districtCode, picker.branchCode)

    Connections {
        target: picking
        function onCityChosen(entry: addressEntry) { picker.cityChanged(entry) }
        function onDistrictChosen(entry: addressEntry) { picker.districtChanged(entry) }
        function onBranchChosen(entry: addressEntry, address: string, branchName: string) { picker.branchChanged(entry, address, branchName) }
    }

    EKycMediumText { text: qsTr("Tỉnh/ Thành phố"); fontSize: 14 }
    Item { width: 1; height: 18 }
    EKycChooseSelector {
        objectName: picker.name + "City"
        width: picker.width
        text: picking.cityName
        onTap: picking.chooseCity()
    }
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
                width: parent.width
                text: picking.districtName
                onTap: picking.chooseDistrict()
            }
            Item { width: 1; height: 8 }
            EKycChooseErrorLine { width: parent.width }
        }
        Column {
            width: (picker.width - 16) / 2
            EKycMediumText { text: qsTr("Chi nhánh"); fontSize: 14 }
            Item { width: 1; height: 18 }
            EKycChooseSelector {
                objectName: picker.name + "Branch"
                width: parent.width
                text: picking.branchName
                onTap: picking.chooseBranch()
            }
            Item { width: 1; height: 8 }
            EKycChooseErrorLine { objectName: picker.name + "BranchError"; width: parent.width; shown: picker.isBranchError }
        }
    }
    Column {
        visible: picking.branchAddress !== ""
        width: picker.width
        Item { width: 1; height: 16 }
        EKycMediumText { width: picker.screenWidth - 64; text: qsTr("Địa chỉ chi tiết"); fontSize: 14 }
        Item { width: 1; height: 11 }
        EKycMediumText {
            objectName: picker.name + "Address"
            width: picker.screenWidth - 32
            text: picking.branchAddress
            fontSize: 14
        }
    }
    Item { width: 1; height: 11 }
}
