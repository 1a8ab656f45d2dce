// A card camera screen (front or back): the preview behind a white frame with the card guide,
// the error box, the capture button with its busy state and the camera switch.
import QtQuick
import Ekyc

Rectangle {
    id: page
    required property int routeId
    // The back arrow, the system back key and Escape (Root.back).
    function goBack() { screen.onBackPressed(page.routeId) }
    property bool back: false
    readonly property bool captured: back ? EKycStepThreeNotifier.isCapturedBackImage
                                          : EKycStepThreeNotifier.isCapturedFrontImage
    readonly property bool hasError: back ? EKycStepThreeNotifier.isCaptureBackCameraError
                                          : EKycStepThreeNotifier.isCaptureFrontCameraError
    readonly property string errorText: back ? EKycStepThreeNotifier.captureBackCameraErrorMessage
                                             : EKycStepThreeNotifier.captureFrontCameraErrorMessage
    // Where the card is to be held; the card check crops the same box of the preview.
    readonly property real guideTop: 210
    color: back ? "transparent" : Theme.black

    CardCameraScreen {
        id: screen
        back: page.back
        videoOutput: preview.videoSink
    }
    Component.onCompleted: screen.start(page.width, page.height)

    CameraPreview {
        id: preview
        objectName: "cameraPreview"
        anchors.fill: parent
        visible: screen.isCameraInitialized
    }

    Rectangle {
        id: top
        width: page.width
        height: page.guideTop
        color: Theme.white
        Item {
            y: 47
            width: page.width
            height: 24
            EKycIcon {
                objectName: page.back ? "backCameraBack" : "frontCameraBack"
                x: 16
                width: 24; height: 24
                anchors.verticalCenter: parent.verticalCenter
                name: "ic_back"
                EKycTapArea { anchors.fill: parent; anchors.margins: -12; name: qsTr("Quay lại"); onClicked: page.goBack() }
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "cameraTitle"
                x: 56
                width: Math.min(implicitWidth, page.width - 72)
                wrapMode: Text.Wrap
                // At most the band above the instruction; very large text is made smaller.
                height: 94
                verticalAlignment: Text.AlignVCenter
                fontSizeMode: Text.Fit
                minimumPixelSize: 10
                anchors.verticalCenter: parent.verticalCenter
                text: page.back ? qsTr("3.2   Chụp mặt sau CMND/ CCCD") : qsTr("3.1   Chụp mặt trước CMND/ CCCD")
                color: Theme.dark
                font.family: Theme.semiboldFont
                font.pixelSize: Theme.fontPx(16)
                font.weight: 600
            }
        }
        EKycMediumText {
            y: 47 + 24 + 47
            x: 16; width: page.width - 32
            // The guide below stays where the card check looks: very large text is made
            // smaller until it fits above it.
            height: page.guideTop - y - 8
            fontSizeMode: Text.Fit
            minimumPixelSize: 10
            textAlign: Text.AlignHCenter
            text: page.back ? qsTr("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp")
                            : qsTr("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")
        }
    }

    Item {
        id: guideRow
        y: page.guideTop
        width: page.width
        height: 228
        Rectangle { width: 16; height: parent.height; color: Theme.white }
        Rectangle { x: parent.width - 16; width: 16; height: parent.height; color: Theme.white }
        EKycIcon {
            objectName: "cardGuide"
            Accessible.ignored: true
            x: 16; width: parent.width - 32; height: parent.height
            visible: !page.captured
            name: "camera_temp"
            stretch: true
        }
        Image {
            objectName: "capturedImage"
            Accessible.role: Accessible.Graphic
            Accessible.name: page.back ? qsTr("Ảnh mặt sau CMND/ CCCD đã chụp") : qsTr("Ảnh mặt trước CMND/ CCCD đã chụp")
            x: 16; width: parent.width - 32; height: parent.height
            visible: page.captured
            source: screen.capturedImageUrl
            fillMode: Image.PreserveAspectCrop
        }
    }

    Rectangle {
        id: controls
        y: guideRow.y + guideRow.height
        width: page.width
        height: page.height - y
        color: Theme.white
        // Less air around the message and above the button on a short phone, so that the
        // button stays on screen.
        readonly property real room: height - Math.max(34, errorBox.height) - 80
        Column {
            width: parent.width
            Item { width: 1; height: Math.max(0, Math.min(16, controls.room)) }
            Rectangle {
                id: errorBox
                objectName: "cameraErrorBox"
                visible: page.hasError
                x: 16; width: parent.width - 32
                height: visible ? errorLabel.height + 16 : 0
                radius: 4
                color: Theme.errorFill
                border.width: 1
                border.color: Theme.white
                Text {
                    id: errorLabel
                    objectName: "cameraError"
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: text
                    anchors.centerIn: parent
                    width: parent.width - 16
                    // Under the fixed guide a short phone has little room: a long message in
                    // large text is made smaller so that the button stays on screen.
                    height: Math.min(implicitHeight, controls.height - 80 - 32)
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 10
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.errorText
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(14)
                    text: page.errorText
                }
            }
            Item { width: 1; height: page.hasError ? 0 : 34 }
            Item { width: 1; height: Math.max(0, Math.min(80, controls.room - 16)) }
            Row {
                width: parent.width
                Item { width: page.width * 0.5 - 40; height: 80 }
                Item {
                    objectName: "captureButton"
                    width: 80; height: 80
                    EKycIcon {
                        anchors.fill: parent
                        visible: !EKycStepThreeNotifier.isLoading
                        name: "ic_capture"
                        color: Theme.brand
                    }
                    EKycProgress {
                        objectName: "captureProgress"
                        anchors.centerIn: parent
                        width: 40; height: 40
                        visible: EKycStepThreeNotifier.isLoading
                    }
                    EKycTapArea { anchors.fill: parent; name: qsTr("Chụp ảnh"); description: EKycStepThreeNotifier.isLoading ? qsTr("Đang xử lý") : ""; onClicked: screen.takePicture() }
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
    }

    // Under the title bar, whose back arrow stays.
    EKycChecksUnavailable {
        y: top.height
        width: page.width
        height: page.height - y
        onBack: page.goBack()
    }
}
