// The fee sheet: over the step-two screen (still visible behind black at 85 %), "Đóng", the fee
// table and the fee schedule.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Item {
    id: sheet
    objectName: "feeSheet"
    required property int routeId
    readonly property list<feeDetail> rows: FeeDetailModalNotifier.lstFeeDetailModel

    StepTwoScreen { id: screen }
    Component.onCompleted: screen.feeSheetOpened()

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.85)
        MouseArea { anchors.fill: parent }
    }

    // Centred when it fits; on a short screen it scrolls, so the fee picture stays reachable.
    Flickable {
        id: scroller
        objectName: "feeSheetScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.height)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            y: Math.max(0, (scroller.height - height) / 2)
            x: 18
            width: sheet.width - 36
            Item {
                width: parent.width
                height: 50
                Row {
                    objectName: "feeSheetClose"
                    Accessible.ignored: true
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    EKycMediumText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Đóng")
                        fontSize: 14
                        fontWeight: 400
                        textAlign: Text.AlignLeft
                    }
                    EKycIcon {
                        width: 16; height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        name: "ic_close"
                    }
                }
                EKycTapArea {
                    name: qsTr("Đóng")
                    anchors.right: parent.right
                    width: 90; height: parent.height
                    onClicked: Navigator.close(sheet.routeId)
                }
            }
            Item { width: 1; height: 10 }
            Rectangle {
                objectName: "feeTable"
                width: parent.width
                height: head.height + feeRows.height
                radius: 16
                color: "white"
                Rectangle {
                    id: head
                    width: parent.width
                    height: Math.max(46, headCaptions.implicitHeight + 8)
                    radius: 16
                    color: Theme.rowTint
                    Row {
                        id: headCaptions
                        anchors.fill: parent
                        Repeater {
                            model: [qsTr("Gói"), qsTr("Phí đăng ký"), qsTr("Ví dụ")]
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                required property string modelData
                                width: head.width / 3
                                anchors.verticalCenter: headCaptions.verticalCenter
                                wrapMode: Text.Wrap
                                text: modelData
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                color: Theme.brand
                                font.family: Theme.mediumFont
                                font.pixelSize: Theme.fontPx(12)
                                font.weight: 600
                            }
                        }
                    }
                }
                Column {
                    id: feeRows
                    y: head.height
                    width: parent.width
                    Repeater {
                        model: sheet.rows
                        Rectangle {
                            id: feeRow
                            required property feeDetail modelData
                            objectName: "feeRow" + feeRow.modelData.index
                            width: feeRows.width
                            // The design's row, taller when a cell's text needs more lines.
                            height: Math.max(73, packageText.implicitHeight + 16, exampleText.implicitHeight + 16, pill.height + 16)
                            radius: 16
                            color: feeRow.modelData.index % 2 === 1 ? "white" : Theme.rowTint
                            Row {
                                anchors.fill: parent
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    id: packageText
                                    width: parent.width / 3
                                    height: parent.height
                                    text: feeRow.modelData.packageNameDescription
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.tableText
                                    font.family: Theme.mediumFont
                                    font.pixelSize: Theme.fontPx(10)
                                    font.weight: 600
                                }
                                Item {
                                    width: parent.width / 3
                                    height: parent.height
                                    Rectangle {
                                        id: pill
                                        anchors.centerIn: parent
                                        width: Math.min(parent.width - 4, Math.max(100, feeLabel.implicitWidth + 16))
                                        height: Math.max(30, feeLabel.height + 8); radius: 16
                                        color: Theme.brand
                                        Text {
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: text
                                            id: feeLabel
                                            anchors.centerIn: parent
                                            width: Math.min(implicitWidth, pill.width - 8)
                                            wrapMode: Text.Wrap
                                            horizontalAlignment: Text.AlignHCenter
                                            text: feeRow.modelData.fee
                                            color: "white"
                                            font.family: Theme.mediumFont
                                            font.pixelSize: Theme.fontPx(12)
                                            font.weight: 600
                                        }
                                    }
                                }
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: AccessText.plain(text)
                                    id: exampleText
                                    width: parent.width / 3
                                    height: parent.height
                                    text: feeRow.modelData.example
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.tableText
                                    font.family: Theme.mediumFont
                                    font.pixelSize: Theme.fontPx(10)
                                }
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 10 }
            Rectangle {
                objectName: "feePicture"
                width: parent.width
                height: feeSchedule.height
                radius: 16
                color: "white"
                EKycFeeSchedule { id: feeSchedule; width: parent.width }
            }
        }
    }
}
