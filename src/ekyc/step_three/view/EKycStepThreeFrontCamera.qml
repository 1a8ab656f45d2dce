// 3.1: the front of the ID card.
import Ekyc

EKycStepThreeCardCamera {
    objectName: "frontCameraPage"
    back: false
}
