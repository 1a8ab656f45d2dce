// The contract page in the system's web engine (scripts allowed, nothing bridged to the page).
// It gets the page's HTML and its base address, never the address that carries the token.
import QtQuick
import QtWebView

WebView {
    objectName: "contractWebView"
    required property string html
    required property url baseUrl
    Component.onCompleted: loadHtml(html, baseUrl)
}
