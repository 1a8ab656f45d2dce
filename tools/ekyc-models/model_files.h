// File names under <dir>/models/ of what ekyc-models writes.
#pragma once

namespace ekyc::models {

inline constexpr const char* kFaceDetectorFile = "face_detection_back.tflite";
inline constexpr const char* kCardClassifierFile =
    "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";
inline constexpr const char* kFaceClassifierFile =
    "Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";
// For timing only (ekyc-bench), written with --bench.
inline constexpr const char* kBenchCardFile = "bench_card_mobilenetv2_1.0_224.tflite";
inline constexpr const char* kBenchFaceFile = "bench_face_mobilenetv2_0.25_128.tflite";
// int8 versions (post-training quantisation on training renders).
inline constexpr const char* kCardClassifierInt8File = "card_classifier_int8.tflite";
inline constexpr const char* kFaceClassifierInt8File = "face_classifier_int8.tflite";
inline constexpr const char* kBenchCardInt8File = "bench_card_mobilenetv2_1.0_224_int8.tflite";

}  // namespace ekyc::models
