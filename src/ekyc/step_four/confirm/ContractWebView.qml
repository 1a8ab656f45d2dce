// The contract page in the system's web engine (scripts allowed, nothing bridged to the page).
// It gets the page's HTML and its base address, never the address that carries the token.
import QtQuick
import QtWebView
import Ekyc

WebView {
    objectName: "contractWebView"
    required property string html
    required property url baseUrl
    // Told once the page is up (it has a title).
    required property ContractScreen screen
    Component.onCompleted: loadHtml(html, baseUrl)
    onTitleChanged: if (title !== "") screen.pageShown()
}
