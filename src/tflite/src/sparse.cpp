/*
 * Expands a sparsely stored constant into its full bytes, with zeros wherever nothing is stored.
 * densify checks the metadata against the shape, builds one Level per traversal step and hands
 * them to a Densifier. Its walk recurses through the levels, noting the current index of each, and
 * past the last level place works out the cell and copies the next stored value there. Values are
 * consumed strictly in sequence, so the order of the levels decides where they land. Metadata that
 * contradicts the shape or the value count throws a ModelError.
 */
#include "sparse.h"

#include <cstring>

#include "tflite/interpreter.h"

namespace tflite::detail {
namespace {

[[noreturn]] void fail(const std::string& label, const std::string& message) {
  throw ModelError("tflite: " + label + ": sparse tensor: " + message);
}

// The table arrives untyped, so `type` alone picks the cast. An absent table or an unknown type
// gives an empty vector, and walk then rejects the level for having too few segments or a bad one.
std::vector<int> indexVector(fb::SparseIndexVector type, const void* table) {
  std::vector<int> v;
  if (table == nullptr) return v;
  auto take = [&v](const auto* values) {
    if (values) v.assign(values->begin(), values->end());
  };
  switch (type) {
    case fb::SparseIndexVector::Int32Vector:
      take(static_cast<const fb::Int32Vector*>(table)->values());
      break;
    case fb::SparseIndexVector::Uint16Vector:
      take(static_cast<const fb::Uint16Vector*>(table)->values());
      break;
    case fb::SparseIndexVector::Uint8Vector:
      take(static_cast<const fb::Uint8Vector*>(table)->values());
      break;
    default:
      break;
  }
  return v;
}

// One level of the traversal: its extent, and for a compressed level its segments (one more
// than the positions of the level above) and indices.
struct Level {
  int size = 0;
  bool sparse = false;
  std::vector<int> segments, indices;
  int dim = 0;    // the tensor's dimension it indexes
  int block = 0;  // for the block levels: the block's extent; 0 for the outer ones
};

// Good for a single run: run moves the output away and next_ is not reset.
class Densifier {
 public:
  Densifier(const std::vector<Level>& levels, const Shape& shape, std::size_t elementSize,
            const std::uint8_t* values, std::size_t valueCount, const std::string& label)
      : levels_(levels), shape_(shape), es_(elementSize), values_(values), count_(valueCount),
        label_(label), index_(shape.size(), 0) {
    std::size_t n = 1;
    for (int d : shape) n *= static_cast<std::size_t>(d);
    out_.assign(n * es_, 0);
  }

  std::vector<std::uint8_t> run() {
    walk(0, 0);
    if (next_ != count_)
      fail(label_, std::to_string(count_) + " stored values, the metadata places " +
                       std::to_string(next_));
    return std::move(out_);
  }

 private:
  // position: this level's parent position (dense: flat index of the levels above).
  void walk(std::size_t level, std::size_t position) {
    if (level == levels_.size()) return place();
    const Level& l = levels_[level];
    if (!l.sparse) {
      // A dense level numbers its positions across all parents: with size 3, index 2 under parent
      // position 1 is position 1 * 3 + 2 = 5.
      for (int i = 0; i < l.size; ++i) {
        at(level) = i;
        walk(level + 1, position * static_cast<std::size_t>(l.size) + static_cast<std::size_t>(i));
      }
      return;
    }
    if (position + 1 >= l.segments.size())
      fail(label_, "level " + std::to_string(level) + " has too few segments");
    // With segments {0, 2, 3}, position 1 owns the index entries from 2 up to, not including, 3.
    // An empty segment places nothing and leaves its cells zero.
    const int from = l.segments[position], to = l.segments[position + 1];
    if (from < 0 || to < from || static_cast<std::size_t>(to) > l.indices.size())
      fail(label_, "level " + std::to_string(level) + " has a bad segment [" +
                       std::to_string(from) + ", " + std::to_string(to) + ")");
    for (int i = from; i < to; ++i) {
      const int index = l.indices[i];
      if (index < 0 || index >= l.size)
        fail(label_, "index " + std::to_string(index) + " out of range at level " +
                         std::to_string(level));
      at(level) = index;
      // Passes on the entry's number and not its index, because the level below has one position
      // per stored entry.
      walk(level + 1, static_cast<std::size_t>(i));
    }
  }

  int& at(std::size_t level) { return levelIndex_[level]; }

  void place() {
    if (next_ >= count_) fail(label_, "the metadata places more values than are stored");
    std::vector<int>& idx = index_;
    std::fill(idx.begin(), idx.end(), 0);
    // Outer levels first, then each block level refines its dimension.
    for (std::size_t level = 0; level < levels_.size(); ++level) {
      // An outer index counts whole blocks: with blocks of 2, outer index 1 and block index 1 give
      // 1 * 2 + 1 = 3. The cells are then numbered row by row, so [1, 2] in shape [2, 3] is cell
      // 5.
      const Level& l = levels_[level];
      if (l.block == 0) idx[l.dim] += levelIndex_[level] * blockOf(l.dim);
    }
    for (std::size_t level = 0; level < levels_.size(); ++level)
      if (levels_[level].block != 0) idx[levels_[level].dim] += levelIndex_[level];
    std::size_t flat = 0;
    for (std::size_t d = 0; d < shape_.size(); ++d)
      flat = flat * static_cast<std::size_t>(shape_[d]) + static_cast<std::size_t>(idx[d]);
    std::memcpy(out_.data() + flat * es_, values_ + next_ * es_, es_);
    ++next_;
  }

  // A dimension without a block level counts as having blocks of 1, which leaves its outer index
  // as it is.
  int blockOf(int dim) const {
    for (const Level& l : levels_)
      if (l.block != 0 && l.dim == dim) return l.block;
    return 1;
  }

  // A reference, like shape_ and label_, so what it refers to must outlive the object; densify
  // runs it within the statement that creates it.
  const std::vector<Level>& levels_;
  const Shape& shape_;
  std::size_t es_;
  const std::uint8_t* values_;
  std::size_t count_, next_ = 0;
  const std::string& label_;
  std::vector<int> index_;
  // densify refuses more than 16 levels, which keeps every access within this array.
  int levelIndex_[16] = {};
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> densify(const fb::SparsityParameters& s, const Shape& shape,
                                  std::size_t elementSize, const std::uint8_t* bytes,
                                  std::size_t size, const std::string& label) {
  const int rank = static_cast<int>(shape.size());
  std::vector<int> order, blockMap;
  if (s.traversal_order()) order.assign(s.traversal_order()->begin(), s.traversal_order()->end());
  if (s.block_map()) blockMap.assign(s.block_map()->begin(), s.block_map()->end());
  // One level per dimension plus one per block: a [4, 4] tensor stored in 2 by 2 blocks has four.
  const int levels = rank + static_cast<int>(blockMap.size());
  if (elementSize == 0 || rank == 0) fail(label, "needs a shape and a known element type");
  if (static_cast<int>(order.size()) != levels || levels > 16)
    fail(label, "traversal order has " + std::to_string(order.size()) + " entries, expected " +
                    std::to_string(levels));
  if (!s.dim_metadata() || static_cast<int>(s.dim_metadata()->size()) != levels)
    fail(label, "dimension metadata does not have " + std::to_string(levels) + " entries");
  // A permutation: the outer dimensions first, then the block dimensions.
  std::vector<char> seen(levels, 0);
  // For rank 2 with two blocks, {1, 0, 3, 2} passes, while {0, 2, 1, 3} fails for putting a block
  // level among the outer ones.
  for (int i = 0; i < levels; ++i) {
    const int t = order[i];
    if (t < 0 || t >= levels || seen[t] || (i < rank) != (t < rank))
      fail(label, "traversal order is not a permutation of the outer, then the block dimensions");
    seen[t] = 1;
  }
  // blockOf returns the first match, so a dimension may have just one block.
  for (std::size_t b = 0; b < blockMap.size(); ++b)
    for (std::size_t c = 0; c < b; ++c)
      if (blockMap[b] == blockMap[c]) fail(label, "two blocks on one dimension");
  std::vector<Level> lv(levels);
  for (int i = 0; i < levels; ++i) {
    const fb::DimensionMetadata* m = s.dim_metadata()->Get(static_cast<flatbuffers::uoffset_t>(i));
    Level& l = lv[i];
    l.sparse = m->format() == fb::DimensionType::SPARSE_CSR;
    if (l.sparse) {
      l.segments = indexVector(m->array_segments_type(), m->array_segments());
      l.indices = indexVector(m->array_indices_type(), m->array_indices());
    } else {
      l.size = m->dense_size();
    }
    if (order[i] >= rank) {
      const int b = order[i] - rank;
      if (blockMap[b] < 0 || blockMap[b] >= rank) fail(label, "block map out of range");
      if (l.sparse || l.size < 1) fail(label, "block dimensions must be dense");
      l.dim = blockMap[b];
      // At least 1 by the check above, so a nonzero `block` reliably marks a block level and is
      // fit to divide by.
      l.block = l.size;
    } else {
      l.dim = order[i];
    }
  }
  // The outer levels' extents: the dimension over its block.
  for (Level& l : lv) {
    // A second pass, because the block levels come after the outer ones in the list. It also gives
    // compressed levels their size, which walk needs to bound their indices: dimension 8 with
    // blocks of 2 gets 4.
    if (l.block != 0) continue;
    int block = 1;
    for (const Level& b : lv)
      if (b.block != 0 && b.dim == l.dim) block = b.block;
    if (shape[l.dim] % block != 0)
      fail(label, "block " + std::to_string(block) + " does not divide dimension " +
                      std::to_string(shape[l.dim]));
    const int extent = shape[l.dim] / block;
    if (!l.sparse && l.size != extent)
      fail(label, "dense size " + std::to_string(l.size) + " of dimension " +
                      std::to_string(l.dim) + " should be " + std::to_string(extent));
    l.size = extent;
  }
  if (size % elementSize != 0) fail(label, "stored bytes are not whole elements");
  return Densifier(lv, shape, elementSize, bytes, size / elementSize, label).run();
}

}  // namespace tflite::detail
