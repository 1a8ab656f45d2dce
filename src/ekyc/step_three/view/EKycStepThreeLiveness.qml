// 3.3, the selfie video: the front camera under the oval, the guidance bubble, the countdown
// and the record button (0 not ready, 1 ready, 2 recording, 4 uploading).
import QtQuick
import QtQuick.Shapes
import Ekyc

Rectangle {
    id: page
    objectName: "livenessPage"
    required property int routeId
    readonly property int buttonState: EKycStepThreeLivenessNotifier.captureButtonState
    color: Theme.black

    LivenessScreen {
        id: screen
        videoOutput: preview.videoSink
    }
    Component.onCompleted: screen.start(page.routeId, page.width, page.height)

    CameraPreview {
        id: preview
        objectName: "cameraPreview"
        anchors.fill: parent
        visible: screen.isCameraInitialized
    }

    // The whole window but the oval lies under the veil; the oval is the area the face checks
    // read, so a face the applicant fits into it is the face they check.
    Shape {
        id: veil
        objectName: "livenessVeil"
        anchors.fill: parent
        readonly property rect guide: screen.guideArea
        ShapePath {
            fillColor: Theme.cameraVeil
            fillRule: ShapePath.OddEvenFill
            strokeWidth: -1
            startX: 0; startY: 0
            PathLine { x: veil.width; y: 0 }
            PathLine { x: veil.width; y: veil.height }
            PathLine { x: 0; y: veil.height }
            PathLine { x: 0; y: 0 }
            PathAngleArc {
                moveToStart: true
                centerX: veil.guide.x + veil.guide.width / 2
                centerY: veil.guide.y + veil.guide.height / 2
                radiusX: veil.guide.width / 2
                radiusY: veil.guide.height / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }
    Shape {
        id: oval
        objectName: "livenessOval"
        x: veil.guide.x; y: veil.guide.y
        width: veil.guide.width; height: veil.guide.height
        ShapePath {
            fillColor: "transparent"
            strokeColor: Theme.brand
            strokeWidth: 3
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 3]
            PathAngleArc {
                centerX: oval.width / 2
                centerY: oval.height / 2
                radiusX: oval.width / 2 - 1.5
                radiusY: oval.height / 2 - 1.5
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Column {
        y: 68
        width: 296
        anchors.horizontalCenter: parent.horizontalCenter
        Item {
            width: parent.width; height: 16
            Item {
                objectName: "livenessClose"
                width: 60; height: 60
                anchors.verticalCenter: parent.verticalCenter
                x: -22
                EKycIcon {
                    anchors.centerIn: parent
                    width: 16; height: 16
                    name: "ic_x"
                }
                EKycTapArea { anchors.fill: parent; name: qsTr("Đóng"); onClicked: screen.close() }
            }
        }
        Item { width: 1; height: 4 }
        Item {
            width: 296; height: 105
            EKycIcon {
                anchors.fill: parent
                name: "bg_liveness_msg"
            }
            Row {
                width: 296; height: 90
                Item { width: 8; height: 1 }
                EKycIcon {
                    width: 78; height: 78
                    anchors.verticalCenter: parent.verticalCenter
                    name: "ic_liveness_avatar_1"
                    color: Theme.brand
                }
                Text {
                    objectName: "livenessMessage"
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    width: 296 - 8 - 78 - 16
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 8
                    wrapMode: Text.Wrap
                    color: Theme.dark
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                    text: EKycStepThreeLivenessNotifier.livenessMessage
                }
            }
        }
    }

    Column {
        width: page.width
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        Text {
            objectName: "livenessCountdown"
            Accessible.ignored: true
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "00:0" + screen.countdown
            color: Theme.white
            font.family: Theme.semiboldFont
            font.pixelSize: Theme.fontPx(16)
        }
        // Said aloud as it changes: the recording lasts seconds, not minutes.
        EKycLiveRegion { text: screen.countdown > 0 && page.buttonState === EKycStepThreeLivenessNotifier.Recording ? qsTr("Còn %1 giây").arg(screen.countdown) : "" }
        Item { width: 1; height: 16 }
        Row {
            width: parent.width
            Item { width: page.width * 0.5 - 40; height: 80 }
            Item {
                objectName: "captureButton"
                width: 80; height: 80
                EKycIcon {
                    anchors.fill: parent
                    visible: page.buttonState !== EKycStepThreeLivenessNotifier.Uploading
                    name: page.buttonState === EKycStepThreeLivenessNotifier.Ready ? "ic_capture" : "ic_capture_disabled"
                    color: Theme.brand
                }
                EKycProgress {
                    objectName: "recordProgress"
                    anchors.centerIn: parent
                    width: 40; height: 40
                    visible: page.buttonState === EKycStepThreeLivenessNotifier.Uploading
                }
                EKycTapArea { anchors.fill: parent; name: qsTr("Quay video"); description: page.buttonState === EKycStepThreeLivenessNotifier.Ready ? "" : qsTr("Chưa sẵn sàng"); onClicked: screen.startVideoRecording() }
            }
            Item {
                width: page.width * 0.5 - 40; height: 80
                EKycIcon {
                    objectName: "switchCamera"
                    anchors.centerIn: parent
                    width: 24; height: 24
                    name: "ic_switch_camera"
                    EKycTapArea { anchors.fill: parent; anchors.margins: -12; name: qsTr("Đổi camera"); onClicked: screen.switchCamera() }
                }
            }
        }
    }

    EKycChecksUnavailable {
        anchors.fill: parent
        onBack: screen.close()
    }
}
