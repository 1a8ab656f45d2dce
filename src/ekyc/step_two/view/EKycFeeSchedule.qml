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

    Rectangle {
        width: schedule.width
        height: 36
        radius: 16
        color: Theme.rowTint
        Repeater {
            model: [qsTr("Dịch vụ"), qsTr("Tại quầy"), qsTr("Trực tuyến")]
            Cell {
                required property string modelData
                required property int index
                column: index
                height: 36
                text: modelData
                color: Theme.medium
                font.weight: 600
            }
        }
    }
    Repeater {
        model: schedule.rows
        Item {
            id: row
            required property var modelData
            required property int index
            width: schedule.width
            height: 33
            Rectangle {
                visible: row.index > 0
                x: schedule.width * 0.04
                width: schedule.width * 0.92
                height: 1
                color: Theme.dash
            }
            Repeater {
                model: 3
                Cell {
                    required property int index
                    column: index
                    height: row.height
                    text: row.modelData[index]
                    color: index === 2 ? Theme.brand : Theme.dark
                    font.weight: index === 2 ? 600 : 500
                }
            }
        }
    }
}
