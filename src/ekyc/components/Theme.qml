// The one palette and the font families of every screen; colours are #AARRGGBB.
pragma Singleton
import QtQuick
import Ekyc

QtObject {
    // The bank's colour from the host configuration (green when absent or invalid); with high
    // contrast darkened until it reads at 4.5:1 on white.
    readonly property color brand: AppConfig.highContrast ? AppConfig.readableBrand : AppConfig.color
    readonly property color dark: "#FF2B343D"            // field text, values
    // With high contrast (AppConfig.highContrast) the texts below 4.5:1 take a darker variant.
    readonly property color grey: AppConfig.highContrast ? "#FF5C636A" : "#FFA7ADB2"  // labels, hints, inactive connector
    readonly property color medium: AppConfig.highContrast ? "#FF555C63" : "#FF6D767E"  // body text
    readonly property color fill: "#FFE7E6E6"            // field fill
    readonly property color red: AppConfig.highContrast ? "#FFB30500" : "#FFE10700"  // error border and text
    readonly property color inactiveStep: "#FFD0D0D0"
    readonly property color dash: "#FFDFE2E3"
    readonly property color paleButton: "#4CC4C4C4"      // a primary button that refuses taps
    readonly property color secondaryBg: "#CCFFFFFF"     // secondary button background
    readonly property color line: AppConfig.highContrast ? "#FF595959" : "#FFC4C4C4"  // button borders, secondary captions
    readonly property color spinner: "#FF939393"
    readonly property color white: "#FFFFFFFF"
    readonly property color clearWhite: "#00FFFFFF"      // the open end of a fade into white
    readonly property color pressed: "#FF000000"         // the press tint, drawn translucent
    readonly property color shadow: "#1F000000"          // under a raised button
    readonly property color rowTint: "#FFF5F6F7"         // table headers, alternate rows
    readonly property color accountFill: "#FFFAFAFA"     // the opened account's card
    readonly property color frame: "#FFD0D0D0"           // a bordered box (the contract page)
    readonly property color tableText: "#FF666667"
    readonly property color barrier: "#8A000000"         // behind dialogs and sheets
    readonly property color toast: "#B2000000"
    readonly property color errorToast: AppConfig.highContrast ? "#F2A00400" : "#B2E10700"
    readonly property color choiceBorder: "#FFDFE6E8"    // an unchosen choice button
    readonly property color cardDash: "#FFD4D4D4"        // dashed box of a card's features
    readonly property color cardFill: "#66D4D4D4"        // card features, service package panel
    readonly property color black: "#FF000000"           // camera preview before the first frame
    readonly property color cameraVeil: "#B3000000"      // the camera around the face oval
    readonly property color errorText: AppConfig.highContrast ? "#FFB00500" : "#FFE20600"  // the card check's error box
    readonly property color errorFill: "#19E20600"
    readonly property color reviewFill: "#FFF6F6F6"      // the read values of a card review
    readonly property color reviewLine: "#FFF3F3F3"

    // Every text size goes through fontPx: the host's text scale, else the application font's
    // (AppConfig.textScale), with the sizes of the screens' design at 1.
    readonly property real textScale: AppConfig.textScale
    function fontPx(size: real): int { return Math.round(size * textScale) }

    readonly property string mediumFont: "svn_gilroy_medium"
    readonly property string semiboldFont: "svn_gilroy_semibold"
    readonly property string boldFont: "svn_gilroy_bold"
}
