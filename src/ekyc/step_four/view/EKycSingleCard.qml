// The one card offer: its picture, its title and the first card's feature groups.
import QtQuick
import Ekyc

Column {
    id: single
    objectName: "singleCard"
    property string title
    property url imageUrl
    // [{index, cardName, cardImage, cardType, groups}]
    property var cards: []
    spacing: 8

    EKycCardPicture {
        anchors.horizontalCenter: parent.horizontalCenter
        source: single.imageUrl
    }
    Text {
        objectName: "singleCardTitle"
        width: single.width
        horizontalAlignment: Text.AlignHCenter
        text: single.title
        color: Theme.dark
        font.family: Theme.semiboldFont
        font.pixelSize: 14
        wrapMode: Text.Wrap
    }
    EKycCardFeatures {
        width: single.width
        groups: single.cards.length > 0 ? single.cards[0].groups : []
    }
}
