// The one card offer: its picture, its title and the first card's feature groups.
import QtQuick
import Ekyc

Column {
    id: single
    objectName: "singleCard"
    property cardOffer offer
    property url imageUrl
    spacing: 8

    EKycCardPicture {
        anchors.horizontalCenter: parent.horizontalCenter
        source: single.imageUrl
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "singleCardTitle"
        width: single.width
        horizontalAlignment: Text.AlignHCenter
        text: single.offer.cardName
        color: Theme.dark
        font.family: Theme.semiboldFont
        font.pixelSize: Theme.fontPx(14)
        wrapMode: Text.Wrap
    }
    EKycCardFeatures {
        width: single.width
        groups: single.offer.groups
    }
}
