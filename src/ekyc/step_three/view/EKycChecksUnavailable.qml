// Shown over a camera screen when the on-device checks cannot run on this device (a model file
// that failed to load, a model that gave no verdict): the applicant reads it in words and goes
// back; the technical reason is on the console only.
import QtQuick
import Ekyc

Rectangle {
    id: notice
    objectName: "checksUnavailable"
    // The button: the page goes back as its own back arrow does.
    signal back()
    visible: EKycStepThreeNotifier.checksUnavailable
    color: Theme.white

    // Nothing of the camera screen under it takes a tap.
    MouseArea { anchors.fill: parent }

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 24
        EKycMediumText {
            objectName: "checksUnavailableText"
            width: parent.width
            textAlign: Text.AlignHCenter
            fontSize: 16
            color: Theme.dark
            text: qsTr("Không kiểm tra được trên thiết bị này, vui lòng thử lại sau")
        }
        EKycButtonAction {
            objectName: "checksUnavailableBack"
            width: parent.width
            text: qsTr("Quay lại")
            isEnable: true
            isLoading: false
            onTap: notice.back()
        }
    }
}
