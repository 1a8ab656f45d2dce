// 3.2: the back of the ID card.
import Ekyc

EKycStepThreeCardCamera {
    objectName: "backCameraPage"
    back: true
}
