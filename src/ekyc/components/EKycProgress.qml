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
            const ctx = getContext("2d")
            ctx.reset()
            const r = Math.min(width, height) / 2 - progress.strokeWidth / 2
            ctx.lineWidth = progress.strokeWidth
            ctx.strokeStyle = progress.trackColor
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = progress.color
            ctx.lineCap = "round"
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI)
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
