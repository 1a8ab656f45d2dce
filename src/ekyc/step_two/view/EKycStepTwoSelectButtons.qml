// The length-group tabs: one row, 37 in, 16 after each tab; it scrolls sideways when the tabs
// are wider than the screen, and a fade at each edge beyond which tabs lie says so.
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

    readonly property bool moreLeft: contentX > 1
    readonly property bool moreRight: contentX + width < contentWidth - 1

    // Parented to the row itself, not to its content: a fade stays at its edge while tabs move.
    component EdgeFade: Rectangle {
        id: fade
        property bool atRight: true
        parent: tabs
        z: 1
        x: atRight ? tabs.width - width : 0
        width: 40
        height: tabs.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: fade.atRight ? Theme.clearWhite : Theme.white }
            GradientStop { position: 1; color: fade.atRight ? Theme.white : Theme.clearWhite }
        }
    }
    EdgeFade { objectName: "tabsFadeLeft"; atRight: false; visible: tabs.moreLeft }
    EdgeFade { objectName: "tabsFadeRight"; atRight: true; visible: tabs.moreRight }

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
                        Accessible.ignored: true
                        anchors.centerIn: parent
                        text: tab.modelData.name
                        color: tab.chosen ? "white" : Theme.line
                        font.family: Theme.mediumFont
                        font.pixelSize: Theme.fontPx(12)
                        font.weight: 700
                    }
                    EKycTapArea { anchors.fill: parent; role: Accessible.PageTab; name: tab.modelData.name; checked: tab.chosen; onClicked: tabs.tabTapped(tab.modelData.id) }
                }
                Item { width: 16; height: 1 }
            }
        }
    }
}
