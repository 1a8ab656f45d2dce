// Several card offers, one tappable block each with a radio, the picture and the features.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Column {
    id: multiple
    objectName: "multipleCards"
    required property ServicesScreen screen
    property list<cardOffer> cards
    signal select(int index)

    // The card of the form's cardRegister when the list is first shown.
    property int selectedIndex: -1
    Component.onCompleted: selectedIndex = multiple.screen.selectedCardIndex
    spacing: 16

    Repeater {
        model: multiple.cards
        Column {
            id: block
            required property cardOffer modelData
            objectName: "card_" + block.modelData.cardType
            readonly property bool chosen: block.modelData.index === multiple.selectedIndex
            width: multiple.width
            spacing: 8
            Row {
                spacing: 8
                EKycIcon {
                    objectName: "cardRadio"
                    EKycTapArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        // Taps go on to the card; this is where a reader and the keyboard choose it.
                        acceptedButtons: Qt.NoButton
                        role: Accessible.RadioButton
                        name: block.modelData.cardName
                        checked: block.chosen
                        onClicked: {
                            multiple.selectedIndex = block.modelData.index
                            multiple.select(block.modelData.index)
                        }
                    }
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14; height: 14
                    name: block.chosen ? "ic_radio_active" : "ic_radio"
                    color: Theme.brand
                    minimumContrast: 3
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, block.width - 22)
                    wrapMode: Text.Wrap
                    text: block.modelData.cardName
                    color: Theme.dark
                    font.family: Theme.semiboldFont
                    font.pixelSize: Theme.fontPx(14)
                }
            }
            EKycCardFeatures {
                width: block.width
                groups: block.modelData.groups
                EKycCardPicture {
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: multiple.screen !== null && multiple.screen.isBaseUrlLoaded
                    source: multiple.screen === null
                            ? "" : multiple.screen.cardImageUrl(block.modelData.cardImage)
                }
                Item { width: 1; height: 32 }
            }
            TapHandler {
                onTapped: {
                    multiple.selectedIndex = block.modelData.index
                    multiple.select(block.modelData.index)
                }
            }
        }
    }
}
