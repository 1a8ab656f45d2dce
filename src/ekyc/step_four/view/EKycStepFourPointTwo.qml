// Screen 4.2: the account and its fee, the online-banking user name and e-mail, the debit
// card with its virtual card and security question, where to receive it, a branch and the
// staff code. The form is the controller's, edited in place.
pragma ComponentBehavior: Bound
import QtQuick
import Ekyc

Rectangle {
    id: page
    objectName: "stepFourPointTwoPage"
    required property int routeId
    readonly property bool loaded: screen.loaded
    readonly property int openCard: EKycStepFourNotifier.openPrimeCard
    readonly property list<cardOffer> cards: screen.cards
    property bool showDetail: false
    color: Theme.white

    ServicesScreen { id: screen }
    // The back arrow, the system back key and Escape (Root.back).
    function goBack(): void { screen.back() }
    // For the parts that take it as their `screen` input.
    readonly property ServicesScreen part: screen
    Component.onCompleted: screen.open()

    MouseArea {
        anchors.fill: parent
        onClicked: page.forceActiveFocus()
    }

    Flickable {
        id: scroller
        objectName: "stepFourPointTwoScroller"
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            x: 16; width: page.width - 32
            spacing: 0
            Item { width: 1; height: 16 }
            Row {
                spacing: 8
                EKycIcon {
                    objectName: "stepFourPointTwoBack"
                    width: 24; height: 24
                    name: "ic_back"
                    TapHandler { onTapped: page.goBack() }
                    EKycTapArea {
                        anchors.fill: parent
                        anchors.margins: -10
                        // Taps go on to the arrow; this is where a reader and the keyboard press it.
                        acceptedButtons: Qt.NoButton
                        name: qsTr("Quay lại")
                        onClicked: page.goBack()
                    }
                }
                EKycMediumText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: column.width - 32
                    text: qsTr("4.2   Xác nhận dịch vụ")
                    color: Theme.dark
                    fontSize: 16
                    fontWeight: 600
                }
            }
            Item { width: 1; height: 16 }
            EKycStepFourTitleWithPointer { title: qsTr("TÀI KHOẢN THANH TOÁN") }
            Item { width: 1; height: 12 }
            EKycStepFourTitleContentWithDot {
                objectName: "accountNumberLine"
                title: qsTr("Số tài khoản:")
                content: screen.accountNumberText
            }
            Item { width: 1; height: 8 }
            EKycStepFourTitleContentWithDot {
                objectName: "feeLine"
                visible: page.loaded
                title: qsTr("Phí mở tài khoản số đẹp:\n(đã bao gồm VAT)")
                content: screen.feeText
            }
            Item { width: 1; height: 8; visible: page.loaded }
            EKycStepFourTitleContentWithDot { title: qsTr("Phí duy trì tài khoản:"); content: qsTr("Miễn phí trong năm đầu tiên") }
            Item { width: 1; height: 16 }
            Item {
                width: column.width
                height: Math.max(lumoHeading.height, lumoDetail.height)
                EKycStepFourTitleWithPointer {
                    id: lumoHeading
                    anchors.verticalCenter: parent.verticalCenter
                    maxWidth: column.width - lumoDetail.width - 8
                    title: qsTr("NGÂN HÀNG SỐ HALVORA LUMO")
                }
                EKycDetailButton {
                    id: lumoDetail
                    objectName: "lumoDetailButton"
                    anchors.right: parent.right
                    onTap: page.showDetail = !page.showDetail
                }
            }
            Item { width: 1; height: 8 }
            DetailHalvoraLUMO { visible: page.showDetail; width: column.width }
            Item { width: 1; height: 8; visible: page.showDetail }
            EKycStepFourTitleContentWithDot { title: qsTr("Tên đăng nhập Halvora LUMO"); content: "" }
            Item { width: 1; height: 8 }
            EKycEditText {
                objectName: "userNameField"
                label: qsTr("Tên đăng nhập Halvora LUMO")
                width: column.width
                text: screen.userName
                maxLength: 50
                enabled: EKycStepFourNotifier.shouldEnableUserNameRegisterLumo
                hintText: qsTr("Vui lòng nhập tên đăng nhập Halvora LUMO")
                errorText: EKycStepFourNotifier.userNameError
                onCallback: (text) => screen.userNameEdited(text)
                onEditTextLostFocus: EKycStepFourNotifier.validateUsernameLUMO()
            }
            EKycStepFourTitleContentWithDot { title: qsTr("Phương thức nhập OTP"); content: "Smart OTP" }
            Item { width: 1; height: 8 }
            EKycStepFourTitleContentWithDot { title: qsTr("Gói dịch vụ"); content: "eKYC" }
            Item { width: 1; height: 8 }
            EKycStepFourTitleContentWithDot { title: qsTr("Email đăng ký dịch vụ"); content: ""; isRequired: true }
            Item { width: 1; height: 8 }
            EKycEditText {
                objectName: "emailField"
                label: qsTr("Email đăng ký dịch vụ")
                width: column.width
                text: screen.email
                maxLength: 35
                hintText: qsTr("Vui lòng nhập email để nhận thông tin giao dịch")
                errorText: EKycStepFourNotifier.emailError
                currentTextInputType: Qt.ImhEmailCharactersOnly
                onCallback: (text) => screen.emailEdited(text)
                onEditTextLostFocus: EKycStepFourNotifier.validateEmail()
            }
            EKycStepFourTitleWithPointer { title: qsTr("THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ") }
            Item { width: 1; height: 8 }
            EKycMediumText { width: column.width; text: qsTr("Tôi muốn mở thẻ rút tiền và thanh toán"); color: Theme.dark; fontSize: 14 }
            Item { width: 1; height: 8 }
            EKycCheckedButtons {
                objectName: "openCardRow"
                question: qsTr("Tôi muốn mở thẻ rút tiền và thanh toán")
                labels: [qsTr("Có"), qsTr("Không")]
                names: ["openCardYes", "openCardNo"]
                selectedIndex: page.openCard
                onChanged: (index) => screen.chooseOpenCard(index)
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                objectName: "openCardError"
                width: column.width
                text: EKycStepFourNotifier.errCardRegister
                color: Theme.red
                font.family: Theme.mediumFont
                font.pixelSize: Theme.fontPx(12)
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 8 }
            EKycStepFourTitleContentWithDot {
                objectName: "nameInCardLine"
                visible: page.openCard === 0
                hideDot: true
                title: qsTr("Tên in trên thẻ:")
                content: screen.nameInCard
            }
            Item { width: 1; height: 8; visible: page.openCard === 0 }
            // The card offer.
            EKycSingleCard {
                visible: page.cards.length === 1 && screen.isBaseUrlLoaded && page.openCard !== 1
                width: column.width
                offer: screen.onlyOffer
                imageUrl: screen.cardImageUrl(screen.onlyOffer.cardImage)
            }
            EKycProgress {
                objectName: "cardsLoading"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: page.cards.length === 0 && screen.isBaseUrlLoaded && page.openCard !== 1
            }
            // Created once this visit's form is in, so it starts from the form's card (not from
            // the form of an earlier visit while the new one loads).
            Repeater {
                model: page.loaded && page.cards.length >= 2 && page.openCard !== 1 ? 1 : 0
                EKycMultipleCards {
                    width: column.width
                    screen: page.part
                    cards: page.cards
                    onSelect: (index) => screen.chooseCard(index)
                }
            }
            Item { width: 1; height: 16 }
            EKycOpenVirtualCard {
                visible: page.openCard !== 1
                width: column.width
                screen: page.part
            }
            Item { width: 1; height: 16; visible: page.openCard !== 1 }
            // Where to receive the card, and a branch.
            Column {
                width: column.width
                visible: page.openCard === 0
                EKycStepFourTitleWithHouse { title: qsTr("Lựa chọn địa chỉ nhận thẻ"); subtitle: qsTr(" (Miễn phí vận chuyển)") }
                Item { width: 1; height: 8 }
                EKycMediumText { text: qsTr("Tôi muốn nhận thẻ tại"); color: Theme.dark; fontSize: 14 }
                Item { width: 1; height: 8 }
                EKycCheckedButtons {
                    objectName: "receiveAtRow"
                    question: qsTr("Tôi muốn nhận thẻ tại")
                    labels: [qsTr("Tại địa chỉ hiện tại"), qsTr("Tại chi nhánh")]
                    names: ["receiveAtHome", "receiveAtBranch"]
                    selectedIndex: EKycStepFourNotifier.receiveCardAt
                    onChanged: (index) => screen.chooseReceiveAt(index)
                }
                Item { width: 1; height: 16 }
                EKycChooseAddressLoading {
                    visible: !page.loaded && EKycStepFourNotifier.receiveCardAt === 0
                    width: column.width
                }
                Repeater {
                    model: page.loaded && page.openCard === 0 && EKycStepFourNotifier.receiveCardAt === 0 ? 1 : 0
                    EKycChooseAddress {
                        width: column.width
                        name: "home"
                        provinceCode: screen.homeAddress.provinceCode
                        districtCode: screen.homeAddress.districtCode
                        wardCode: screen.homeAddress.wardCode
                        address: screen.homeAddress.street
                        isCityError: EKycStepFourNotifier.isReceiveAtCurrentAddressProvinceError
                        isDistrictError: EKycStepFourNotifier.isReceiveAtCurrentAddressDistrictError
                        isWardError: EKycStepFourNotifier.isReceiveAtCurrentAddressWardError
                        isAddressError: EKycStepFourNotifier.isReceiveAtCurrentAddressAddressError
                        onCityChanged: (entry) => screen.homeChosen("province", entry.code, entry.name)
                        onDistrictChanged: (entry) => screen.homeChosen("district", entry.code, entry.name)
                        onWardChanged: (entry) => screen.homeChosen("ward", entry.code, entry.name)
                        onAddressEdited: (text) => screen.homeStreetEdited(text)
                        onAddressLostFocus: screen.homeStreetLeft()
                    }
                }
                Item { width: 1; height: 16; visible: EKycStepFourNotifier.receiveCardAt === 0 }
            }
            EKycStepFourTitleWithHouse {
                visible: page.openCard !== 0 || EKycStepFourNotifier.receiveCardAt === 0
                title: qsTr("Lựa chọn chi nhánh thuận tiện giao dịch")
            }
            Item { width: 1; height: 16 }
            Repeater {
                model: page.loaded ? 1 : 0
                EKycChooseBranch {
                    width: column.width
                    name: "branch"
                    provinceCode: screen.branch.provinceCode
                    districtCode: screen.branch.districtCode
                    branchCode: screen.branch.branchCode
                    branchAddress: screen.branch.address
                    isBranchError: EKycStepFourNotifier.errorReceiveCardBrannchCode
                    onCityChanged: (entry) => screen.branchProvinceChosen(entry.code, entry.name)
                    onDistrictChanged: (entry) => screen.branchDistrictChosen(entry.code, entry.name)
                    onBranchChanged: (entry, address, branchName) => screen.branchChosen(entry.code, address, branchName)
                }
            }
            Item { width: 1; height: 16 }
            EKycStepFourTitleWithPerson {}
            Item { width: 1; height: 8 }
            EKycEditText {
                id: dao
                objectName: "daoField"
                label: qsTr("Mã người giới thiệu")
                width: column.width
                text: EKycStepFourNotifier.daoNumber
                maxLength: 10
                hintText: qsTr("Nhập mã người giới thiệu")
                onCallback: (text) => screen.daoEdited(text)
                onEditTextLostFocus: screen.daoLeft()
            }
            Row {
                spacing: 8
                EKycMediumText { objectName: "daoName"; text: EKycStepFourNotifier.daoName; color: Theme.dark; fontSize: 14 }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "daoError"
                    visible: EKycStepFourNotifier.daoError !== ""
                    text: EKycStepFourNotifier.daoError
                    color: Theme.red
                    font.family: Theme.mediumFont
                    font.pixelSize: Theme.fontPx(12)
                }
            }
            Item { width: 1; height: 24 }
            EKycButtonAction {
                objectName: "continueButton"
                width: column.width
                text: qsTr("Tiếp tục")
                isEnable: page.loaded
                isLoading: EKycStepFourNotifier.isLoading
                onTap: {
                    page.forceActiveFocus()
                    screen.submit(page.routeId)
                }
            }
            Item { width: 1; height: 24 }
        }
    }

}
