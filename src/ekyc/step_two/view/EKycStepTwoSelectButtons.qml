// The length-group tabs: one row, 37 in, 16 after each tab; it scrolls sideways when the tabs
// are wider than the screen.
import QtQuick
import Ekyc

Flickable {
    id: tabs
    property var model: []
    property int selectedId: 0
    signal tabTapped(int id)

    height: model.length > 0 ? row.height : 0
    contentWidth: row.width
    contentHeight: row.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    interactive: contentWidth > width

    Component.onCompleted: StepTwoScreen.logTabs(model)

    Row {
        id: row
        leftPadding: 37
        Repeater {
            model: tabs.model
            Row {
                required property var modelData
                readonly property bool chosen: modelData.id === tabs.selectedId
                Rectangle {
                    objectName: "tab_" + modelData.id
                    property string caption: modelData.name
                    property bool chosen: parent.chosen
                    width: tabLabel.implicitWidth + 24
                    height: tabLabel.implicitHeight + 24
                    radius: 8
                    color: parent.chosen ? "#FFC4C4C4" : "#CCFFFFFF"
                    border.width: parent.chosen ? 0.5 : 1
                    border.color: "#FFC4C4C4"
                    Text {
                        id: tabLabel
                        anchors.centerIn: parent
                        text: modelData.name
                        color: parent.chosen ? "white" : "#FFC4C4C4"
                        font.family: ScreenLook.medium_font
                        font.pixelSize: 12
                        font.weight: 700
                    }
                    MouseArea { anchors.fill: parent; onClicked: tabs.tabTapped(modelData.id) }
                }
                Item { width: 16; height: 1 }
            }
        }
    }
}
