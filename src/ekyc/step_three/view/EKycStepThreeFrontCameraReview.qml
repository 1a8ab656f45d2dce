// The front side as the service read it.
import QtQuick
import Ekyc

EKycStepThreeCardReview {
    id: review
    objectName: "frontReviewPage"
    required property int routeId
    required property string name
    required property string pid
    required property string dob
    title: qsTr("Xác nhận thông tin mặt trước CMND/ CCCD")
    onRetake: screen.retakeFront(review.routeId)
    onProceed: screen.continueFront()

    StepThreeScreen { id: screen }
    EKycLabelInfo { objectName: "reviewName"; width: parent.width; title: qsTr("Họ và tên"); content: review.name }
    Rectangle { width: parent.width; height: 1; color: Theme.reviewLine }
    EKycLabelInfo { objectName: "reviewPid"; width: parent.width; title: qsTr("Số CMND/ CCCD"); content: review.pid }
    Rectangle { width: parent.width; height: 1; color: Theme.reviewLine }
    EKycLabelInfo { objectName: "reviewDob"; width: parent.width; title: qsTr("Ngày sinh"); content: review.dob }
}
