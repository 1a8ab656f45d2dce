// A drop-down choice. It shows the entry at selectedIndex and reports a choice through
// onChanged with the entry's id; the caller stores it and passes the new selectedIndex.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Ekyc

Rectangle {
    id: dropDown
    // In display order.
    property list<dropDownEntry> items
    property int selectedIndex: 0
    // What a screen reader calls the choice ("Mục đích sử dụng tài khoản Halvora").
    property string label
    signal changed(var id)

    // The window is the screen; 0 until the item is shown in one.
    readonly property real screenWidth: Window.width

    Layout.fillWidth: true
    implicitWidth: screenWidth
    // One line at the design's sizes; a long question or larger text wraps and the box grows.
    implicitHeight: Math.max(48, combo.implicitContentHeight + 16)
    color: Theme.fill
    radius: 5

    // Typed by its return: an element of a list of values read in place is untyped for the
    // QML compiler of Qt 6.4.
    function entryAt(index: int): dropDownEntry { return items[index] }
    function has(index: int): bool { return index >= 0 && index < items.length }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Item { Layout.preferredWidth: 16 }
        ComboBox {
            id: combo
            objectName: "comboBox"
            Accessible.name: dropDown.label !== "" ? dropDown.label : displayText
            Accessible.description: displayText
            EKycFocusRing { shown: combo.visualFocus }
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: dropDown.items
            textRole: "name"
            currentIndex: dropDown.selectedIndex
            flat: true
            indicator: null
            leftPadding: 0
            rightPadding: 0
            background: Item {}
            contentItem: Text {
                objectName: "selectedText"
                text: dropDown.has(dropDown.selectedIndex) ? dropDown.entryAt(dropDown.selectedIndex).name : ""
                color: Theme.dark
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
            delegate: ItemDelegate {
                id: entryDelegate
                required property int index
                required property dropDownEntry modelData
                width: dropDown.screenWidth - 82
                height: 40
                highlighted: combo.highlightedIndex === index
                contentItem: Text {
                    text: entryDelegate.modelData.name
                    color: Theme.dark
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                }
                background: Rectangle {
                    color: entryDelegate.highlighted ? Theme.rowTint : "white"
                }
            }
            popup: Popup {
                y: combo.height
                width: dropDown.screenWidth - 82
                height: Math.min(combo.count * 40, 320)
                padding: 0
                contentItem: ListView {
                    clip: true
                    // The toolkit describes delegateModel with a type it publishes nowhere.
                    model: combo.popup.visible ? combo.delegateModel : null // qmllint disable type compiler
                    currentIndex: combo.highlightedIndex
                }
                background: Rectangle {
                    color: "white"
                    radius: 5
                    border.width: 1
                    border.color: Theme.dash
                }
            }
            onActivated: (index) => {
                // The choice is the caller's to keep: show selectedIndex until it changes.
                combo.currentIndex = Qt.binding(() => dropDown.selectedIndex)
                dropDown.changed(dropDown.has(index) ? dropDown.entryAt(index).id : undefined)
            }
        }
        EKycIcon {
            objectName: "arrow"
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            name: "ic_arrow_down"
        }
        Item { Layout.preferredWidth: 16 }
    }
}
