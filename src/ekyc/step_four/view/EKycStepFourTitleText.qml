// A section title of the step-four screens, in the brand colour.
import QtQuick
import Ekyc

Text {
    color: Theme.brand
    font.family: Theme.mediumFont
    font.pixelSize: Theme.fontPx(14)
    font.bold: true
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.Wrap
}
