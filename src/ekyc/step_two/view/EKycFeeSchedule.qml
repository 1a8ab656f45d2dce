// The account's fee schedule under the fee table: services against the counter and online
// prices, the online column in the brand colour.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Column {
    id: schedule
    objectName: "feeSchedule"
    // Where each column starts, as a share of the width.
    readonly property list<real> columns: [0.05, 0.58, 0.8]
    readonly property list<var> rows: [
        [qsTr("Mở tài khoản thanh toán"), qsTr("Miễn phí"), qsTr("Miễn phí")],
        [qsTr("Phí quản lý tài khoản/tháng"), qsTr("11.000 VND"), qsTr("Miễn phí")],
        [qsTr("Chuyển khoản trong hệ thống"), qsTr("5.500 VND"), qsTr("Miễn phí")],
        [qsTr("Chuyển khoản liên ngân hàng"), qsTr("11.000 VND"), qsTr("Miễn phí")],
        [qsTr("Đóng tài khoản"), qsTr("55.000 VND"), qsTr("Miễn phí")]
    ]

    component Cell: Text {
        required property int column
        x: schedule.width * schedule.columns[column]
        width: schedule.width * ((column < 2 ? schedule.columns[column + 1] : 1) - schedule.columns[column]) - 6
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(10)
    }

    // The design's heights, taller where larger text wraps a cell.
    component HeadCell: Cell {
        color: Theme.medium
        font.weight: 600
    }
    Rectangle {
        width: schedule.width
        height: Math.max(36, service.implicitHeight + 8, counter.implicitHeight + 8, online.implicitHeight + 8)
        radius: 16
        color: Theme.rowTint
        HeadCell { id: service; column: 0; height: parent.height; text: qsTr("Dịch vụ") }
        HeadCell { id: counter; column: 1; height: parent.height; text: qsTr("Tại quầy") }
        HeadCell { id: online; column: 2; height: parent.height; text: qsTr("Trực tuyến") }
    }
    Repeater {
        model: schedule.rows
        Item {
            id: row
            required property var modelData
            required property int index
            width: schedule.width
            height: Math.max(33, cells.tallest + 8)
            Rectangle {
                visible: row.index > 0
                x: schedule.width * 0.04
                width: schedule.width * 0.92
                height: 1
                color: Theme.dash
            }
            Item {
                id: cells
                readonly property real tallest: Math.max(name.implicitHeight, atCounter.implicitHeight, atOnline.implicitHeight)
                width: row.width; height: row.height
                Cell { id: name; column: 0; height: row.height; text: row.modelData[0]; color: Theme.dark; font.weight: 500 }
                Cell { id: atCounter; column: 1; height: row.height; text: row.modelData[1]; color: Theme.dark; font.weight: 500 }
                Cell { id: atOnline; column: 2; height: row.height; text: row.modelData[2]; color: Theme.brand; font.weight: 600 }
            }
        }
    }
}
