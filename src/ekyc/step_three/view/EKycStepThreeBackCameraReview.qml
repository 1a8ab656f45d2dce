// The back side as the service read it; the older card ("old_back") has no expiry date.
import QtQuick
import Ekyc

EKycStepThreeCardReview {
    id: review
    objectName: "backReviewPage"
    required property int routeId
    required property string issueDate
    required property string doe
    required property string issueLoc
    required property string type
    readonly property bool showsExpiry: screen.showsExpiry(review.type)
    title: qsTr("Xác nhận thông tin mặt sau CMND/ CCCD")
    onRetake: screen.retakeBack(review.routeId)
    onProceed: screen.continueBack()

    StepThreeScreen { id: screen }
    EKycLabelInfo { objectName: "reviewIssueDate"; width: parent.width; title: qsTr("Ngày cấp"); content: review.issueDate }
    Rectangle { visible: review.showsExpiry; width: parent.width; height: 1; color: Theme.reviewLine }
    EKycLabelInfo { objectName: "reviewExpiry"; visible: review.showsExpiry; width: parent.width; title: qsTr("Ngày hết hạn"); content: review.doe }
    Rectangle { width: parent.width; height: 1; color: Theme.reviewLine }
    EKycLabelInfoCMND { objectName: "reviewIssueLoc"; width: parent.width; content: review.issueLoc }
}
