// The contract page in the system's web engine (scripts allowed, nothing bridged to the page).
import QtQuick
import QtWebView

WebView {
    objectName: "contractWebView"
}
