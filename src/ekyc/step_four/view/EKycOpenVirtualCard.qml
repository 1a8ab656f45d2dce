// The virtual card question, the security question and its answer.
import QtQuick
import Ekyc

Column {
    id: virtualCard
    objectName: "openVirtualCard"
    required property ServicesScreen screen
    property int selectedQuestionIndex: 0
    spacing: 8

    EKycMediumText {
        width: virtualCard.width
        text: qsTr("Tôi muốn nhận thêm thẻ phi vật lý (Thẻ ảo) không?")
        color: Theme.dark
        fontSize: 14
    }
    EKycCheckedButtons {
        question: qsTr("Thẻ phi vật lý (Thẻ ảo)")
        labels: [qsTr("Có"), qsTr("Không")]
        names: ["virtualCardYes", "virtualCardNo"]
        selectedIndex: EKycStepFourNotifier.openVirtualCard
        onChanged: (index) => virtualCard.screen.chooseVirtualCard(index)
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "virtualCardError"
        visible: EKycStepFourNotifier.errorVirtualCard !== ""
        width: virtualCard.width
        text: EKycStepFourNotifier.errorVirtualCard
        color: Theme.red
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 8 }
    EKycStepFourTitleWithCard {}
    EKycMediumText { width: virtualCard.width; text: qsTr("Lựa chọn câu hỏi bảo mật"); color: Theme.dark; fontSize: 14 }
    EKycDropDownButton {
        objectName: "questionDropDown"
        label: qsTr("Lựa chọn câu hỏi bảo mật")
        width: virtualCard.width
        items: virtualCard.screen.questionEntries
        selectedIndex: virtualCard.selectedQuestionIndex
        onChanged: (id) => {
            if (id === undefined || id === null) return
            virtualCard.selectedQuestionIndex = id
            virtualCard.screen.chooseQuestion(id)
        }
    }
    EKycEditText {
        objectName: "answerField"
        visible: virtualCard.screen.loaded
        width: virtualCard.width
        title: qsTr("Nhập câu trả lời")
        hintText: qsTr("Nhập thông tin")
        maxLength: 35
        text: virtualCard.screen.answer
        onCallback: (text) => virtualCard.screen.answerEdited(text)
    }
    Text {
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        objectName: "answerError"
        visible: EKycStepFourNotifier.answerError !== ""
        width: virtualCard.width
        text: EKycStepFourNotifier.answerError
        color: Theme.red
        font.family: Theme.mediumFont
        font.pixelSize: Theme.fontPx(12)
        wrapMode: Text.Wrap
    }
}
