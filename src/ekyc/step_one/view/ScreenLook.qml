// The fixed palette and font families of the first screens.
pragma Singleton
import QtQuick
import Ekyc

QtObject {
    readonly property color brand: AppConfig.color
    readonly property color dark: "#FF2B343D"
    readonly property color grey: "#FFA7ADB2"
    readonly property color medium: "#FF6D767E"
    readonly property color fill: "#FFE7E6E6"
    readonly property color red: "#FFE10700"
    readonly property color line: "#FFC4C4C4"
    readonly property color paleButton: "#4CC4C4C4"
    readonly property color secondaryBg: "#CCFFFFFF"
    readonly property color spinner: "#FF939393"
    readonly property string medium_font: "svn_gilroy_medium"
    readonly property string semibold_font: "svn_gilroy_semibold"
    readonly property string bold_font: "svn_gilroy_bold"
}
