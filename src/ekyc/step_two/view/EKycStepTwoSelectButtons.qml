// The length-group tabs: one row, 37 in, 16 after each tab; it scrolls sideways when the tabs
// are wider than the screen.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Flickable {
    id: tabs
    required property StepTwoScreen screen
    property list<stepTwoTab> model
    property int selectedId: 0
    signal tabTapped(int id)

    height: model.length > 0 ? row.height : 0
    contentWidth: row.width
    contentHeight: row.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    interactive: contentWidth > width

    Component.onCompleted: tabs.screen.logTabs()

    Row {
        id: row
        leftPadding: 37
        Repeater {
            model: tabs.model
            Row {
                id: tab
                required property stepTwoTab modelData
                readonly property bool chosen: modelData.id === tabs.selectedId
                Rectangle {
                    id: tabFrame
                    objectName: "tab_" + tab.modelData.id
                    property string caption: tab.modelData.name
                    property bool chosen: tab.chosen
                    width: tabLabel.implicitWidth + 24
                    height: tabLabel.implicitHeight + 24
                    radius: 8
                    color: tab.chosen ? Theme.line : Theme.secondaryBg
                    border.width: tab.chosen ? 0.5 : 1
                    border.color: Theme.line
                    Text {
                        id: tabLabel
                        anchors.centerIn: parent
                        text: tab.modelData.name
                        color: tab.chosen ? "white" : Theme.line
                        font.family: Theme.mediumFont
                        font.pixelSize: Theme.fontPx(12)
                        font.weight: 700
                    }
                    MouseArea { anchors.fill: parent; onClicked: tabs.tabTapped(tab.modelData.id) }
                }
                Item { width: 16; height: 1 }
            }
        }
    }
}
