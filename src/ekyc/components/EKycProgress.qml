// The spinning progress indicator shown inside buttons: a grey arc on a white track.
import QtQuick
import Ekyc

Item {
    id: progress
    property color color: Theme.spinner
    property color trackColor: Theme.white
    property real strokeWidth: 2
    implicitWidth: 22
    implicitHeight: 22

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            // var, not const: the QML compiler of Qt 6.4 has no block-scoped locals.
            var ctx = canvas.getContext("2d")
            ctx.reset()
            var r = Math.min(canvas.width, canvas.height) / 2 - progress.strokeWidth / 2
            ctx.lineWidth = progress.strokeWidth
            ctx.strokeStyle = progress.trackColor
            ctx.beginPath()
            ctx.arc(canvas.width / 2, canvas.height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = progress.color
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(canvas.width / 2, canvas.height / 2, r, -Math.PI / 2, Math.PI)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: progress.visible
        }
    }
}
