// The bank's logo across the top of a step screen. Left without a height, the banner takes
// the height of the logo ratio rule; once computed, that height is kept.
import QtQuick
import QtQuick.Window
import Ekyc
import "form_rules.mjs" as FormRules

Item {
    id: banner
    // The window is the screen; 0 until the item is shown in one.
    readonly property real screenWidth: Window.width
    property real storedHeight: 0

    function derivedHeight(): real {
        return FormRules.bannerHeight(0, screenWidth, AppConfig.logo,
                                      AppConfig.logoRatio === undefined ? null : AppConfig.logoRatio)
    }

    readonly property real liveHeight: derivedHeight()
    // Stored only from a real screen width: before the item is in a window the width is 0.
    function store() {
        if (storedHeight === 0 && screenWidth > 0 && liveHeight > 0)
            storedHeight = liveHeight
    }
    onLiveHeightChanged: store()
    Component.onCompleted: store()

    implicitWidth: screenWidth
    implicitHeight: storedHeight > 0 ? storedHeight : liveHeight

    Image {
        id: logo
        objectName: "logo"
        Accessible.ignored: true
        anchors.fill: parent
        anchors.bottomMargin: 8
        visible: AppConfig.logo !== ""
        source: AppConfig.logo
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
        asynchronous: true
        smooth: true
        mipmap: true
    }
    // A logo that does not load leaves the bank's name in its colour, not an empty band.
    Text {
        objectName: "bannerName"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.fill: logo
        visible: logo.visible && logo.status === Image.Error
        text: qsTr("Halvora")
        color: Theme.brand
        font.family: Theme.boldFont
        font.pixelSize: Theme.fontPx(32)
        fontSizeMode: Text.Fit
        minimumPixelSize: 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
