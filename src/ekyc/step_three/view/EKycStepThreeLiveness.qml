// 3.3, the selfie video: the front camera under the oval, the guidance bubble, the countdown
// and the record button (0 not ready, 1 ready, 2 recording, 4 uploading).
import QtQuick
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

    Image {
        width: page.width
        fillMode: Image.PreserveAspectFit
        source: "qrc:/Ekyc/assets/images/liveness_face_bg.png"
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
                Image {
                    anchors.centerIn: parent
                    width: 16; height: 16
                    source: "qrc:/Ekyc/assets/images/ic_x.png"
                }
                MouseArea { anchors.fill: parent; onClicked: screen.close() }
            }
        }
        Item { width: 1; height: 4 }
        Item {
            width: 296; height: 105
            Image {
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                source: "qrc:/Ekyc/assets/images/bg_liveness_msg.png"
            }
            Row {
                width: 296; height: 90
                Item { width: 8; height: 1 }
                Image {
                    width: 78; height: 78
                    anchors.verticalCenter: parent.verticalCenter
                    source: "qrc:/Ekyc/assets/images/ic_liveness_avatar_1.png"
                }
                Text {
                    objectName: "livenessMessage"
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
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "00:0" + screen.countdown
            color: Theme.white
            font.family: Theme.semiboldFont
            font.pixelSize: Theme.fontPx(16)
        }
        Item { width: 1; height: 16 }
        Row {
            width: parent.width
            Item { width: page.width * 0.5 - 40; height: 80 }
            Item {
                objectName: "captureButton"
                width: 80; height: 80
                Image {
                    anchors.fill: parent
                    visible: page.buttonState !== EKycStepThreeLivenessNotifier.Uploading
                    source: page.buttonState === EKycStepThreeLivenessNotifier.Ready ? "qrc:/Ekyc/assets/images/ic_capture.png"
                                                   : "qrc:/Ekyc/assets/images/ic_capture_disabled.png"
                }
                EKycProgress {
                    objectName: "recordProgress"
                    anchors.centerIn: parent
                    width: 40; height: 40
                    visible: page.buttonState === EKycStepThreeLivenessNotifier.Uploading
                }
                MouseArea { anchors.fill: parent; onClicked: screen.startVideoRecording() }
            }
            Item {
                width: page.width * 0.5 - 40; height: 80
                Image {
                    objectName: "switchCamera"
                    anchors.centerIn: parent
                    width: 24; height: 24
                    source: "qrc:/Ekyc/assets/images/ic_switch_camera.png"
                    MouseArea { anchors.fill: parent; anchors.margins: -12; onClicked: screen.switchCamera() }
                }
            }
        }
    }

    EKycChecksUnavailable {
        anchors.fill: parent
        onBack: screen.close()
    }
}
