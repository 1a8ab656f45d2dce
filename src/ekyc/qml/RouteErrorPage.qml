// Shown instead of a route's page when that page cannot be made: what happened and the way back.
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "routeErrorPage"
    required property int routeId
    required property string routeName
    required property string reason
    color: Theme.white

    Column {
        anchors.centerIn: parent
        width: page.width - 32
        spacing: 16
        EKycMediumText {
            objectName: "routeErrorTitle"
            width: parent.width
            color: Theme.dark
            fontSize: 16
            fontWeight: 600
            textAlign: Text.AlignHCenter
            text: qsTr("Không mở được màn hình này, vui lòng thử lại sau")
        }
        EKycMediumText {
            objectName: "routeErrorReason"
            width: parent.width
            fontSize: 12
            textAlign: Text.AlignHCenter
            text: page.routeName + ": " + page.reason
        }
        EKycButtonAction {
            objectName: "routeErrorBack"
            width: parent.width
            text: qsTr("Quay lại")
            onTap: Navigator.close(page.routeId)
        }
    }
}
