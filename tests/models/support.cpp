/*
 * Reads model files from disk, lists the operators of a model's first subgraph and cuts renders
 * down to a model's input size. The functions share no state: a test finds a path, reads its bytes
 * and hands them on.
 */
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tflite/tflite_model_generated.h"

namespace ekyc::models::testing {

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string modelPath(const std::string& name) {
  const char* dir = std::getenv("EKYC_DATA_DIR");
  return std::string(dir ? dir : ".") + "/models/" + name;
}

std::vector<std::string> operatorNames(const std::vector<std::uint8_t>& file) {
  const auto* model = tflite::fb::GetModel(file.data());
  std::vector<std::string> out;
  for (const auto* op : *model->subgraphs()->Get(0)->operators()) {
    const auto* code = model->operator_codes()->Get(op->opcode_index());
    // Older files store the code in the deprecated byte and leave the newer field at 0; newer
    // operators put 127 in the byte and the real code in the wider field. The larger is right in
    // both cases: 3 and 0 give 3, 127 and 150 give 150.
    int value = std::max<int>(code->deprecated_builtin_code(), int(code->builtin_code()));
    out.emplace_back(
        tflite::fb::EnumNameBuiltinOperator(static_cast<tflite::fb::BuiltinOperator>(value)));
  }
  return out;
}

std::vector<float> cropToInput(const scenes::RgbImage& image, const scenes::Rect& box, int w,
                               int h) {
  std::vector<float> out(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Truncation picks the source pixel: with a box 100 wide and w = 50, x = 3 reads offset 6.
      // The box must lie inside the image.
      int sx = box.x + int(double(x) * box.width / w), sy = box.y + int(double(y) * box.height / h);
      const std::uint8_t* p = &image.rgb[(std::size_t(sy) * image.width + sx) * 3];
      for (int k = 0; k < 3; ++k) out[(std::size_t(y) * w + x) * 3 + k] = p[k];
    }
  return out;
}

}  // namespace ekyc::models::testing
