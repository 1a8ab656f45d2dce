// The module's ordinary text.
import QtQuick
import Ekyc

Text {
    enum FontStyle { Normal, Italic }

    property real fontSize: 14
    property int fontWeight: 400
    property int fontStyle: EKycMediumText.Normal
    property int textAlign: Text.AlignLeft
    // Read as it shows, without the marks of a styled text.
    Accessible.role: Accessible.StaticText
    Accessible.name: textFormat === Text.PlainText ? text : AccessText.plain(text)

    color: Theme.medium
    font.family: Theme.mediumFont
    font.pixelSize: Theme.fontPx(fontSize)
    font.weight: fontWeight
    font.italic: fontStyle === EKycMediumText.Italic
    horizontalAlignment: textAlign
    wrapMode: Text.Wrap
}
