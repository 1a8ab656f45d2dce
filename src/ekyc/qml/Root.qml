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

    // Back from the top route; nothing while the overlay is shown. The first route's own back
    // logic belongs to its screen (it listens to backRequested).
    signal backRequested()
    function back() {
        if (EkycLoading.visible)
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
                var reason = errorString  // var: the QML compiler of Qt 6.4 has no block-scoped locals
                console.warn("route", routeName, "failed to load", routeSource, reason)
                load("qrc:/Ekyc/qml/RouteErrorPage.qml",
                     { routeId: routeId, routeName: routeName, reason: reason })
            }
        }
    }

    LoadingOverlay {
        anchors.fill: parent
        z: 100000
        visible: EkycLoading.visible
    }
}
