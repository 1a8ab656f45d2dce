// Five numbered circles, then the step title with the back arrow.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Ekyc
import "form_rules.mjs" as FormRules

Item {
    id: indicator
    property int currentStep: 1
    signal back()

    // The window is the screen; 0 until the item is shown in one.
    readonly property real screenWidth: Window.width
    readonly property color brandColor: Theme.brand
    // The circles' side: the design's 22, more when larger text needs it.
    readonly property real circle: Math.max(22, Theme.fontPx(12) + 10)

    function stepTitle(step: int): string {
        switch (step) {
        case 1: return qsTr("Bước 1: Thông tin cơ bản")
        case 2: return qsTr("Bước 2: Chọn số tài khoản mong muốn")
        case 3: return qsTr("Bước 3: Chụp CMND/ CCCD và quay video")
        case 4: return qsTr("Bước 4: Thông tin bổ sung và dịch vụ")
        case 5: return qsTr("Thành công")
        default: return ""
        }
    }

    implicitWidth: screenWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: indicator.width
        spacing: 25

        Row {
            id: steps
            objectName: "steps"
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Bước %1 trên 5").arg(indicator.currentStep)
            anchors.horizontalCenter: parent.horizontalCenter
            Repeater {
                model: 5
                delegate: Row {
                    id: step
                    required property int index
                    readonly property int number: index + 1
                    readonly property bool active: FormRules.isStepActive(number, indicator.currentStep)
                    Rectangle {
                        objectName: "stepLine" + step.number
                        visible: step.number > 1
                        // The design's 28, shorter when larger circles need the room.
                        width: Math.max(4, Math.min(28, (indicator.width - 5 * indicator.circle - 9 * 9 - 8) / 4))
                        height: 1
                        y: Math.floor(indicator.circle / 2) - 1  // on a whole pixel row at the circles' middle
                        color: step.active ? indicator.brandColor : Theme.grey
                    }
                    Item { visible: step.number > 1; width: 9; height: 1 }
                    Rectangle {
                        objectName: "stepCircle" + step.number
                        width: indicator.circle
                        height: indicator.circle
                        radius: indicator.circle / 2
                        color: step.active ? indicator.brandColor : Theme.inactiveStep
                        border.width: 1
                        border.color: color
                        Text {
                            anchors.centerIn: parent
                            text: step.number
                            Accessible.ignored: true
                            color: "white"
                            font.family: Theme.mediumFont
                            font.pixelSize: Theme.fontPx(12)
                            font.weight: 600
                        }
                    }
                    Item { width: 9; height: 1 }
                }
            }
        }

        Item {
            id: band
            width: indicator.screenWidth
            height: title.implicitHeight
            Text {
                id: title
                objectName: "stepTitle"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width - 2 * 48)
                text: indicator.stepTitle(indicator.currentStep)
                color: indicator.brandColor
                font.family: Theme.semiboldFont
                font.pixelSize: Theme.fontPx(16)
                font.weight: 600
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            EKycIcon {
                id: backArrow
                objectName: "backArrow"
                Accessible.ignored: true
                x: 16
                y: -2
                width: 24
                height: 24
                name: "ic_back"
                EKycTapArea {
                    name: qsTr("Quay lại")
                    // A finger-sized tap area around the 24-pixel arrow.
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    onClicked: indicator.back()
                }
            }
        }
    }
}
