// The home page until the step-one screen is part of the build: the bank banner (logo by the
// logo ratio) and the brand colour; it starts the configuration load once.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "homePage"
    color: "white"

    readonly property real ratio: AppConfig.logoRatio !== undefined && AppConfig.logoRatio > 0 ? AppConfig.logoRatio : 3

    Component.onCompleted: ConfigLoader.start()

    Column {
        anchors.fill: parent
        spacing: 9
        Item {
            id: banner
            objectName: "banner"
            width: page.width
            height: AppConfig.hasLogo && AppConfig.logo !== "" ? page.width / page.ratio + 8 : 0
            Image {
                anchors.fill: parent
                anchors.bottomMargin: 8
                source: AppConfig.hasLogo ? AppConfig.logo : ""
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
        }
        Rectangle {
            objectName: "brandBar"
            x: 16
            width: page.width - 32
            height: 48
            radius: 8
            color: Theme.brand
        }
    }
}
