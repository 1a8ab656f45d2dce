// The result table: header and one row per number of the chosen length group.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Rectangle {
    id: table
    required property int routeId
    required property StepTwoScreen screen
    readonly property list<accountRow> all: EKycStepTwoNotifier.lstEKycAccountListModel
    readonly property list<accountRow> shown: EKycStepTwoNotifier.shownAccounts
    readonly property string selecting: EKycStepTwoNotifier.selectingAccountNumber

    visible: all.length > 0
    height: visible ? header.height + rows.height + 2 : 0
    radius: 16
    color: "white"
    clip: true

    // The frame on top, so that square row corners do not cover its rounded ones.
    Rectangle {
        anchors.fill: parent
        z: 10
        radius: 16
        color: "transparent"
        border.color: Theme.line
        border.width: 1
    }

    Rectangle {
        id: header
        x: 1; y: 1
        width: table.width - 2
        // The design's height, taller when larger text wraps a caption.
        height: Math.max(46, captions.implicitHeight + 8)
        radius: 16
        color: Theme.rowTint
        Rectangle { anchors.bottom: header.bottom; width: header.width; height: 16; color: header.color }
        Row {
            id: captions
            anchors.fill: parent
            Repeater {
                model: [qsTr("Số tài khoản"), qsTr("Phí đăng ký")]
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    required property string modelData
                    width: (header.width - 97) / 2
                    anchors.verticalCenter: captions.verticalCenter
                    wrapMode: Text.Wrap
                    text: modelData
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.line
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(12)
                    font.weight: 600
                }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: 97
                anchors.verticalCenter: parent.verticalCenter
                wrapMode: Text.Wrap
                text: qsTr("Lựa chọn")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.line
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(12)
                font.weight: 600
            }
        }
    }
    Column {
        id: rows
        x: 1; y: header.y + header.height
        width: table.width - 2
        Repeater {
            model: table.shown
            Rectangle {
                id: resultRow
                required property accountRow modelData
                objectName: "accountRow_" + resultRow.modelData.accountNumber
                // By id: a row the list lets go of has no parent while its bindings still run.
                width: rows.width
                // The design's row, taller when larger text wraps the fees.
                height: Math.max(73, fees.implicitHeight + 16)
                radius: table.all.length === 1 ? 15 : 0
                color: "white"
                Row {
                    anchors.fill: parent
                    Item {
                        width: (parent.width - 97) / 2
                        height: parent.height
                        Row {
                            anchors.centerIn: parent
                            spacing: 10
                            EKycIcon {
                                width: 18; height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                Accessible.ignored: true
                                name: "ic_account"
                                color: Theme.brand
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                objectName: "accountNumber"
                                anchors.verticalCenter: parent.verticalCenter
                                text: resultRow.modelData.accountNumber
                                color: Theme.dark
                                font.family: Theme.mediumFont
                                font.pixelSize: Theme.fontPx(12)
                                font.weight: 600
                            }
                        }
                    }
                    Column {
                        id: fees
                        width: (parent.width - 97) / 2
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "feeText"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: table.screen.feeText(resultRow.modelData.fee)
                            color: Theme.dark
                            font.family: Theme.mediumFont
                            font.pixelSize: Theme.fontPx(10)
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            objectName: "listFeeText"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: table.screen.listFeeText(resultRow.modelData.feeOrigional)
                            color: Theme.medium
                            font.family: Theme.mediumFont
                            font.pixelSize: Theme.fontPx(10)
                            font.weight: 600
                            font.strikeout: true
                        }
                    }
                    Item {
                        width: 97
                        height: parent.height
                        EKycAccountListButton {
                            objectName: "choose_" + resultRow.modelData.accountNumber
                            about: resultRow.modelData.accountNumber
                            anchors.centerIn: parent
                            text: qsTr("Chọn")
                            isEnable: table.selecting === ""
                            isLoading: table.selecting !== "" && table.selecting === resultRow.modelData.accountNumber
                            onTapped: table.screen.select(table.routeId, resultRow.modelData.position)
                        }
                    }
                }
            }
        }
    }
}
