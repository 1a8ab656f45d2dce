// The root of the interface: the navigation stack (pages, sheets, dialogs, toasts) mirrored
// from Navigator, and above it the global loading overlay.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Item {
    id: root
    focus: true
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // The system back key and Escape (and ekyc_back) do what the top page's back arrow does:
    // a page whose arrow does more than close it declares `function goBack()`; any other page
    // above the first is closed. A first page without its own back asks the host to close the
    // module (backRequested). Nothing while the overlay is shown.
    signal backRequested()
    function back() {
        if (EkycLoading.visible)
            return
        const top = stack.itemAt(stack.count - 1) as RoutePage
        if (top && top.goBack())
            return
        if (Navigator.depth > 1)
            Navigator.pop()
        else
            backRequested()
    }
    Keys.onBackPressed: (event) => { event.accepted = true; back() }
    Keys.onEscapePressed: (event) => { event.accepted = true; back() }

    Repeater {
        id: stack
        model: Navigator
        delegate: RoutePage {
            required property int index
            required property int routeId
            required property string routeName
            required property var routeArgs
            required property url routeSource
            required property bool covered
            width: root.width
            height: root.height
            z: index
            // A page hides what lies below it; sheets and dialogs keep it visible.
            visible: !covered
            // The route's id and each of its arguments set the page's property of that name;
            // a page declares `required property` for what it needs.
            // A page that cannot be made is never a blank screen: the error page says so and
            // offers the way back.
            Component.onCompleted: {
                if (load(routeSource, Object.assign({ routeId: routeId }, routeArgs)))
                    return
                // The loader has written why to the module's log.
                load("qrc:/Ekyc/qml/RouteErrorPage.qml",
                     { routeId: routeId, routeName: routeName, reason: errorString })
            }
        }
    }

    LoadingOverlay {
        anchors.fill: parent
        z: 100000
        visible: EkycLoading.visible
    }
}
