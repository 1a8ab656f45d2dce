# The confirmation and contract screens that close step four.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/confirm_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/confirm_screen.cpp)
# The terms documents of the confirmation (cmake/EkycSettings.cmake).
target_compile_definitions(ekyc PRIVATE
    EKYC_TERMS_ACCOUNT_URL="${EKYC_TERMS_ACCOUNT_URL}"
    EKYC_TERMS_DEBIT_CARD_URL="${EKYC_TERMS_DEBIT_CARD_URL}"
    EKYC_TERMS_EBANKING_URL="${EKYC_TERMS_EBANKING_URL}")
ekyc_root_qml_files(
    ${CMAKE_CURRENT_LIST_DIR}/EKycStepFourConfirm.qml
    ${CMAKE_CURRENT_LIST_DIR}/EKycContract.qml
    ${CMAKE_CURRENT_LIST_DIR}/ContractWebView.qml)
