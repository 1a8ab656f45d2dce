// The service package behind "Chi tiết": limits and what is free.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Rectangle {
    id: panel
    objectName: "lumoDetail"
    radius: 16
    color: Theme.cardFill
    implicitHeight: column.height + 32

    component CheckRow: Row {
        id: checkRow
        property string text
        spacing: 20
        EKycIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 11
            name: "ic_checked"
            color: Theme.brand
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: column.width - 36
            text: checkRow.text
            color: Theme.dark
            font.family: Theme.semiboldFont
            font.pixelSize: Theme.fontPx(14)
            wrapMode: Text.Wrap
        }
    }
    component LimitLine: Text {
        x: 36
        width: column.width - 36
        color: Theme.dark
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(14)
        wrapMode: Text.Wrap
    }

    Column {
        id: column
        x: 19; y: 16
        width: panel.width - 38
        spacing: 0
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("Gói dịch vụ Halvora LUMO")
            color: Theme.dark
            font.family: Theme.boldFont
            font.pixelSize: Theme.fontPx(14)
        }
        Item { width: 1; height: 22 }
        CheckRow { text: qsTr("Hạn mức giao dịch") }
        Item { width: 1; height: 11 }
        LimitLine { text: qsTr("Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn") }
        Item { width: 1; height: 8 }
        LimitLine { text: qsTr("Chuyển khoản hoặc thanh toán: Tối đa 50 triệu đồng/ lần/ngày và tối đa 100 triệu đồng/ tháng") }
        Item { width: 1; height: 8 }
        LimitLine { text: qsTr("Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách vui lòng tới chi nhánh Halvora") }
        Item { width: 1; height: 16 }
        CheckRow { text: qsTr("Miễn phí duy trì dịch vụ") }
        Item { width: 1; height: 16 }
        CheckRow { text: qsTr("Miễn phí chuyển khoản và giao dịch") }
        Item { width: 1; height: 16 }
        CheckRow { text: qsTr("Miễn phí nhận OTP và Biến động số dư qua ứng dụng Halvora LUMO") }
    }
}
