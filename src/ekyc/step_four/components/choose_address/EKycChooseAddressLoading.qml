// The address picker's look while the tree loads: selectors that do nothing, a disabled field.
import QtQuick
import QtQuick.Controls.Basic
import Ekyc

Column {
    id: loading
    objectName: "addressLoading"
    spacing: 0
    EKycMediumText { text: qsTr("Tỉnh/ Thành phố"); fontSize: 14 }
    Item { width: 1; height: 18 }
    EKycChooseSelector { width: loading.width; text: qsTr("Đang tải ..."); tappable: false }
    Item { width: 1; height: 16 }
    Row {
        width: loading.width
        spacing: 16
        Column {
            width: (loading.width - 16) / 2
            EKycMediumText { text: qsTr("Quận huyện"); fontSize: 14 }
            Item { width: 1; height: 18 }
            EKycChooseSelector { width: parent.width; text: qsTr("Đang tải ..."); tappable: false }
        }
        Column {
            width: (loading.width - 16) / 2
            EKycMediumText { text: qsTr("Phường xã"); fontSize: 14 }
            Item { width: 1; height: 18 }
            EKycChooseSelector { width: parent.width; text: qsTr("Đang tải ..."); tappable: false }
        }
    }
    Item { width: 1; height: 16 }
    EKycMediumText { text: qsTr("Địa chỉ chi tiết"); fontSize: 14 }
    Item { width: 1; height: 11 }
    TextField {
        width: loading.width
        enabled: false
        Accessible.name: placeholderText
        placeholderText: qsTr("Đang tải...")
        placeholderTextColor: Theme.grey
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        leftPadding: 16; topPadding: 12; rightPadding: 16; bottomPadding: 15
        background: Rectangle { radius: 8; color: Theme.fill; border.width: 1; border.color: Theme.white }
    }
}
