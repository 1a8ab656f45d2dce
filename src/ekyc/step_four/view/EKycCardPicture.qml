// A card's picture from the service: a spinner while it loads, a card outline with a note
// when it cannot be loaded, never an empty hole.
import QtQuick
import Ekyc

Item {
    id: picture
    property url source
    width: 158
    height: 100
    readonly property int status: image.status

    Rectangle {
        anchors.fill: parent
        radius: 10
        visible: image.status !== Image.Ready
        color: Theme.fill
        EKycProgress {
            objectName: "cardPictureLoading"
            anchors.centerIn: parent
            visible: image.status === Image.Loading || image.status === Image.Null
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            objectName: "cardPictureFailed"
            anchors.centerIn: parent
            width: parent.width - 16
            visible: image.status === Image.Error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Không tải được ảnh thẻ")
            color: Theme.medium
            font.family: Theme.mediumFont
            font.pixelSize: Theme.fontPx(12)
        }
    }
    Image {
        id: image
        objectName: "cardPicture"
        anchors.fill: parent
        source: picture.source
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        smooth: true
        visible: status === Image.Ready
        // Rounded corners: the card pictures are drawn with them.
    }
}
