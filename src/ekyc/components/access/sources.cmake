# What a screen reader and a keyboard need of the custom controls: the tap target with its
# accessible role, name and keys, the focus ring, spoken messages, the links of a rich text and its words for a reader.
target_sources(ekyc PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/access_text.h
    ${CMAKE_CURRENT_LIST_DIR}/access_text.cpp)
qt_target_qml_sources(ekyc QML_FILES
    components/access/EKycTapArea.qml
    components/access/EKycFocusRing.qml
    components/access/EKycLiveRegion.qml
    components/access/EKycTextLinks.qml)
