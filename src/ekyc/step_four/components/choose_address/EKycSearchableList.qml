// The full-screen list a selector opens: a back row, a search field, the entries that match
// it. Closed with the tapped entry, or with nothing from the back row.
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ekyc

Rectangle {
    id: page
    objectName: "searchableListPage"
    required property int routeId
    // Entries {code, name}, in the order to show.
    required property var items
    color: Theme.white

    SearchableListFilter {
        id: filter
        items: page.items
        query: search.text
    }

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Column {
        id: header
        width: page.width
        Item {
            objectName: "searchableListBack"
            width: page.width
            height: 40
            Row {
                anchors.verticalCenter: parent.verticalCenter
                x: 16
                spacing: 0
                Item {
                    width: 32; height: 32
                    EKycIcon { anchors.centerIn: parent; width: 24; height: 24; name: "ic_back" }
                }
                EKycMediumText {
                    anchors.verticalCenter: parent.verticalCenter
                    // The dot below is a separate combining character.
                    text: qsTr("Quay la\u0323i")
                    Accessible.ignored: true
                    fontSize: 14
                }
            }
            EKycTapArea { anchors.fill: parent; name: qsTr("Quay lại"); onClicked: Navigator.close(page.routeId) }
        }
        Item { width: 1; height: 16 }
        TextField {
            id: search
            objectName: "searchField"
            Accessible.name: qsTr("Tìm kiếm")
            x: 16; width: page.width - 32
            placeholderText: qsTr("Ti\u0301m kiê\u0301m")
            placeholderTextColor: Theme.grey
            color: Theme.dark
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(14)
            inputMethodHints: Qt.ImhNoPredictiveText
            leftPadding: 16; topPadding: 12; bottomPadding: 13
            background: Rectangle { radius: 12; color: Theme.fill; border.width: 1; border.color: Theme.white }
            EKycFocusRing { reason: search.focusReason }
        }
        Item { width: 1; height: 8 }
    }

    ListView {
        id: list
        objectName: "searchableListView"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: page.width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: filter
        delegate: Item {
            id: row
            required property int index
            required property string code
            required property string name
            objectName: "entry_" + row.code
            width: list.width
            height: 48
            EKycMediumText {
                objectName: "entryName"
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                x: 16; width: parent.width - 32
                text: row.name
                color: Theme.dark
                fontSize: 14
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Rectangle { anchors.bottom: parent.bottom; x: 16; width: parent.width - 32; height: 1; color: Theme.fill }
            EKycTapArea { anchors.fill: parent; role: Accessible.ListItem; name: row.name; onClicked: Navigator.close(page.routeId, filter.get(row.index)) }
        }
    }
}
