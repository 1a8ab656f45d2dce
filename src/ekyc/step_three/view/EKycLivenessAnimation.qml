// What the recording asks for, shown on the instruction screen: a face in the phone's oval
// turning left and right, an arrow on the side it turns to, in the brand colour. It runs only
// while shown (the page stays under the rest of the flow).
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ekyc

Item {
    id: animation
    implicitWidth: 300
    implicitHeight: 300
    readonly property bool running: swing.running
    // -1 turned left .. 1 turned right.
    property real turn: 0
    readonly property real shift: turn * 13.5
    readonly property real cx: 150
    readonly property real cy: 138

    // An ellipse filled with `fill`, centred in its box.
    component Oval: Shape {
        id: ovalShape
        property color fill
        ShapePath {
            fillColor: ovalShape.fill
            strokeWidth: -1
            PathAngleArc {
                centerX: ovalShape.width / 2; centerY: ovalShape.height / 2
                radiusX: ovalShape.width / 2; radiusY: ovalShape.height / 2
                startAngle: 0; sweepAngle: 360
            }
        }
    }

    SequentialAnimation {
        id: swing
        running: animation.visible
        loops: Animation.Infinite
        NumberAnimation { target: animation; property: "turn"; from: 0; to: 1; duration: 480; easing.type: Easing.InOutSine }
        NumberAnimation { target: animation; property: "turn"; from: 1; to: -1; duration: 960; easing.type: Easing.InOutSine }
        NumberAnimation { target: animation; property: "turn"; from: -1; to: 0; duration: 480; easing.type: Easing.InOutSine }
    }

    Item {
        // Drawn in a 300 by 300 box, scaled to the item.
        width: 300; height: 300
        scale: Math.min(animation.width, animation.height) / 300
        anchors.centerIn: parent
        layer.enabled: true
        layer.samples: 4

        Rectangle {
            x: 18; y: 18; width: 264; height: 264; radius: 132
            color: Qt.rgba(Theme.brand.r, Theme.brand.g, Theme.brand.b, 0.1)
        }
        Rectangle {
            x: 84; y: 30; width: 132; height: 240; radius: 18
            color: Theme.dark
            Rectangle { x: 6; y: 9; width: 120; height: 222; radius: 12; color: Theme.white }
        }
        Shape {
            id: guide
            x: 108; y: 78; width: 84; height: 120
            ShapePath {
                fillColor: "transparent"
                strokeColor: Theme.brand
                strokeWidth: 2.4
                strokeStyle: ShapePath.DashLine
                dashPattern: [3, 2]
                PathAngleArc {
                    centerX: guide.width / 2; centerY: guide.height / 2
                    radiusX: guide.width / 2; radiusY: guide.height / 2
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
        Oval { x: animation.cx - 30; y: animation.cy - 39; width: 60; height: 78; fill: "#F3D2B6" }
        Shape {
            id: hair
            x: animation.cx - 31.5; y: animation.cy - 42; width: 63; height: 81
            ShapePath {
                fillColor: "#4A3B32"
                strokeWidth: -1
                PathAngleArc {
                    centerX: hair.width / 2; centerY: hair.height / 2
                    radiusX: hair.width / 2; radiusY: hair.height / 2
                    startAngle: 200; sweepAngle: 140
                }
            }
        }
        Repeater {
            model: [-1, 1]
            Oval {
                required property int modelData
                readonly property real squeeze: 1 - 0.35 * Math.max(0, modelData * animation.turn)
                width: 6.6 * squeeze; height: 8.4
                x: animation.cx + animation.shift + modelData * 12.6 * squeeze - width / 2
                y: animation.cy - 3 - height / 2
                fill: Theme.dark
            }
        }
        Shape {
            ShapePath {
                strokeColor: "#C98E6E"
                strokeWidth: 2.4
                capStyle: ShapePath.RoundCap
                fillColor: "transparent"
                startX: animation.cx + animation.shift * 1.3; startY: animation.cy + 3
                PathLine {
                    x: animation.cx + animation.shift * 1.5 + animation.turn * 3
                    y: animation.cy + 13.5
                }
            }
        }
        Shape {
            id: mouth
            x: animation.cx + animation.shift - 9; y: animation.cy + 15; width: 18; height: 9
            ShapePath {
                strokeColor: "#B55A4E"
                strokeWidth: 2.4
                capStyle: ShapePath.RoundCap
                fillColor: "transparent"
                PathAngleArc {
                    centerX: mouth.width / 2; centerY: mouth.height / 2
                    radiusX: mouth.width / 2; radiusY: mouth.height / 2
                    startAngle: 20; sweepAngle: 140
                }
            }
        }
        EKycIcon {
            objectName: "livenessTurnArrow"
            readonly property int side: animation.turn > 0 ? 1 : -1
            visible: Math.abs(animation.turn) > 0.3
            width: 24; height: 24
            x: animation.cx + side * 60 - 12; y: animation.cy - 12
            rotation: side > 0 ? 0 : 180
            name: "ic_turn_arrow"
            color: Theme.brand
        }
    }
}
