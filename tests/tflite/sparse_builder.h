// Sparse constants for test models: dense values encoded as the file format stores them (the
// levels in the dimensions' order, then the block's), to drive the reader's densification.
#pragma once

#include <cstring>
#include <set>
#include <vector>

#include "model_builder.h"

namespace tflite::testing {

struct SparseLayout {
  int blockDim = -1;        // dimension split into blocks, or -1
  int blockSize = 1;
  unsigned sparseLevels = 0;  // bit L: level L compressed (CSR)
  fbt::SparseIndexVector indexType = fbt::SparseIndexVector::Int32Vector;
};

// Half of a value that float16 holds exactly (zero or normal).
inline std::uint16_t toHalf(float v) {
  if (v == 0.f) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::uint32_t exponent = ((bits >> 23) & 0xffu) - 127 + 15;
  return static_cast<std::uint16_t>(sign | (exponent << 10) | ((bits >> 13) & 0x3ffu));
}

inline fbt::SparseIndexVectorUnion indexVector(fbt::SparseIndexVector type,
                                               const std::vector<int>& v) {
  fbt::SparseIndexVectorUnion u;
  if (type == fbt::SparseIndexVector::Uint8Vector) {
    fbt::Uint8VectorT t;
    t.values.assign(v.begin(), v.end());
    u.Set(std::move(t));
  } else if (type == fbt::SparseIndexVector::Uint16Vector) {
    fbt::Uint16VectorT t;
    t.values.assign(v.begin(), v.end());
    u.Set(std::move(t));
  } else {
    fbt::Int32VectorT t;
    t.values = v;
    u.Set(std::move(t));
  }
  return u;
}

// A constant of `shape` (FLOAT32 or FLOAT16) holding `dense`, stored sparse.
inline int sparseConstant(ModelBuilder& b, const std::string& name, const std::vector<int>& shape,
                          const std::vector<float>& dense, const SparseLayout& s,
                          fbt::TensorType type = fbt::TensorType::FLOAT32) {
  const int rank = static_cast<int>(shape.size());
  std::vector<int> sizes;  // per level
  for (int d = 0; d < rank; ++d) sizes.push_back(d == s.blockDim ? shape[d] / s.blockSize : shape[d]);
  if (s.blockDim >= 0) sizes.push_back(s.blockSize);
  const int levels = static_cast<int>(sizes.size());
  auto flatOf = [&](const std::vector<int>& at) {
    std::size_t flat = 0;
    for (int d = 0; d < rank; ++d) {
      const int i = d == s.blockDim ? at[d] * s.blockSize + at[rank] : at[d];
      flat = flat * static_cast<std::size_t>(shape[d]) + static_cast<std::size_t>(i);
    }
    return flat;
  };
  // Every prefix of level indices under which some value is not zero.
  std::set<std::vector<int>> live;
  std::vector<int> at(levels, 0);
  for (bool more = true; more;) {
    if (dense[flatOf(at)] != 0.f)
      for (int l = 0; l <= levels; ++l) live.insert(std::vector<int>(at.begin(), at.begin() + l));
    more = false;
    for (int l = levels; l-- > 0;) {
      if (++at[l] < sizes[l]) {
        more = true;
        break;
      }
      at[l] = 0;
    }
  }
  // Level by level: the positions kept, and for compressed levels their segments and indices.
  auto params = std::make_unique<fbt::SparsityParametersT>();
  std::vector<std::vector<int>> positions = {{}};
  for (int l = 0; l < levels; ++l) {
    params->traversal_order.push_back(l);
    auto m = std::make_unique<fbt::DimensionMetadataT>();
    const bool sparse = (s.sparseLevels >> l) & 1;
    std::vector<std::vector<int>> next;
    std::vector<int> segments = {0}, indices;
    for (const auto& p : positions) {
      for (int i = 0; i < sizes[l]; ++i) {
        std::vector<int> child = p;
        child.push_back(i);
        if (sparse && !live.count(child)) continue;
        next.push_back(child);
        indices.push_back(i);
      }
      segments.push_back(static_cast<int>(indices.size()));
    }
    m->format = sparse ? fbt::DimensionType::SPARSE_CSR : fbt::DimensionType::DENSE;
    m->dense_size = sparse ? 0 : sizes[l];
    if (sparse) {
      m->array_segments = indexVector(s.indexType, segments);
      m->array_indices = indexVector(s.indexType, indices);
    }
    params->dim_metadata.push_back(std::move(m));
    positions = std::move(next);
  }
  if (s.blockDim >= 0) params->block_map = {s.blockDim};
  std::vector<std::uint8_t> bytes;
  for (const auto& p : positions) {
    const float v = dense[flatOf(p)];
    if (type == fbt::TensorType::FLOAT16) {
      const std::uint16_t h = toHalf(v);
      bytes.push_back(static_cast<std::uint8_t>(h & 0xff));
      bytes.push_back(static_cast<std::uint8_t>(h >> 8));
    } else {
      const auto* q = reinterpret_cast<const std::uint8_t*>(&v);
      bytes.insert(bytes.end(), q, q + 4);
    }
  }
  const int t = b.withData(name, shape, type, bytes.data(), bytes.size());
  b.graph().tensors[t]->sparsity = std::move(params);
  return t;
}

// Values of which about a third are zero, the rest multiples of 1/8 (exact in float16).
inline std::vector<float> sparseValues(std::size_t n, unsigned seed) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned r = (static_cast<unsigned>(i) * 2654435761u + seed * 40503u) >> 7;
    v[i] = r % 3 == 0 ? 0.f : static_cast<float>(static_cast<int>(r % 33) - 16) / 8.f;
  }
  return v;
}

}  // namespace tflite::testing
