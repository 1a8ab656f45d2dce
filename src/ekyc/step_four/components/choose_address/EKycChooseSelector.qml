// One selector of a picker: the shown name and the down arrow in a tappable box.
import QtQuick
import Ekyc

Rectangle {
    id: selector
    property string text
    // The loading look's selectors do nothing when tapped.
    property bool tappable: true
    // What the reader says it picks ("Tỉnh/ Thành phố"); the shown name is its value.
    property string label
    signal tap()

    // One line at the design's sizes; a long name or larger text wraps and the box grows.
    height: Math.max(48, name.height + 24)
    radius: 8
    color: Theme.fill

    EKycMediumText {
        id: name
        objectName: "selectorText"
        Accessible.ignored: true
        anchors.verticalCenter: parent.verticalCenter
        x: 16; width: parent.width - 16 - 14 - 16 - 4
        text: selector.text
        color: Theme.dark
        fontSize: 14
    }
    EKycIcon {
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 16
        width: 14; height: 14
        name: "ic_arrow_down"
    }
    EKycTapArea {
        name: selector.label !== "" ? selector.label : selector.text
        description: selector.text
        anchors.fill: parent
        enabled: selector.tappable
        onClicked: selector.tap()
    }
}
