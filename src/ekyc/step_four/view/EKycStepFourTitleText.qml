// A section title of the step-four screens, in the brand colour.
import QtQuick
import Ekyc

Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    color: Theme.brand
    font.family: Theme.mediumFont
    font.pixelSize: Theme.fontPx(14)
    font.bold: true
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
}
