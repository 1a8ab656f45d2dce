// The applicant's registration form and contract, a page of the service in a web view.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "contractPage"
    required property int routeId
    color: Theme.white

    ContractScreen { id: screen }
    Component.onCompleted: screen.loadBaseUrl()

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Column {
        width: page.width
        Item { width: 1; height: 24 }
        EKycMediumText {
            x: (page.width - width) / 2
            width: page.width * 0.9
            text: qsTr("Thông tin hợp đồng")
            fontSize: 18
            fontWeight: 700
            color: Theme.dark
            textAlign: Text.AlignLeft
        }
        Item { width: 1; height: 24 }
        Rectangle {
            id: box
            objectName: "contractBox"
            x: (page.width - width) / 2
            width: page.width * 0.9
            height: page.height * 0.7
            radius: 20
            border.color: Theme.frame
            border.width: 1
            color: "transparent"
            // The web view lives in a file of its own: where the web engine is missing, only
            // that file fails to load and the box offers the page in the browser instead.
            Loader {
                id: web
                objectName: "contractWebLoader"
                anchors.fill: parent
                anchors.margins: 16
                active: screen.isLoaded
                onActiveChanged: if (active) setSource("ContractWebView.qml",
                                                       { html: screen.html,
                                                         baseUrl: screen.pageBaseUrl,
                                                         screen: screen })
            }
            // The page is on its way: said in the box, which is not left empty.
            Column {
                objectName: "contractLoading"
                anchors.centerIn: parent
                width: parent.width - 32
                spacing: 12
                visible: screen.isLoading
                EKycProgress {
                    objectName: "contractSpinner"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                    strokeWidth: 3
                    color: Theme.brand
                    trackColor: Theme.fill
                }
                Text {
                    width: parent.width
                    text: qsTr("Đang tải hợp đồng...")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    color: Theme.medium
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                }
            }
            Text {
                Accessible.ignored: true
                objectName: "contractOpenInBrowser"
                id: openInBrowser
                anchors.centerIn: parent
                width: parent.width - 32
                visible: web.status === Loader.Error
                text: qsTr("<a href=\"open\">Mở hợp đồng trong trình duyệt</a>")
                textFormat: Text.StyledText
                linkColor: Theme.brand
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(14)
                onLinkActivated: screen.openInBrowser()
                EKycTextLinks { text: openInBrowser.text; onActivated: screen.openInBrowser() }
            }
        }
        Item { width: 1; height: 24 }
        EKycButtonAction {
            objectName: "contractAgree"
            x: 16
            width: page.width - 32
            text: qsTr("Đồng ý")
            isEnable: true
            isLoading: false
            onTap: screen.close(page.routeId)
        }
    }
}
