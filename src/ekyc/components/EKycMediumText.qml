// The module's ordinary text.
import QtQuick

Text {
    enum FontStyle { Normal, Italic }

    property real fontSize: 14
    property int fontWeight: 400
    property int fontStyle: EKycMediumText.Normal
    property int textAlign: Text.AlignLeft

    color: "#FF6D767E"
    font.family: "svn_gilroy_medium"
    font.pixelSize: fontSize
    font.weight: fontWeight
    font.italic: fontStyle === EKycMediumText.Italic
    horizontalAlignment: textAlign
    wrapMode: Text.Wrap
}
