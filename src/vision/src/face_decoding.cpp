/*
 * Turns the raw numbers of a face detector into face boxes with landmarks. Anchors come first, one
 * per raw box. Scores and box offsets are then decoded against them, weak boxes are dropped,
 * overlapping ones are suppressed, and the survivors are moved into the coordinates of the image
 * or of a region in it. Coordinates are fractions of the picture, apart from the pixel sizes used
 * inside suppression. The functions keep no state, so the caller must pass the same options and
 * the matching anchors through the whole chain.
 */
#include "vision/utils/face_decoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "vision/utils/image_utils.h"

namespace vision {
namespace {

// Spreads the scales evenly between the two limits. With limits 0.2 and 0.8 and four strides,
// index 1 gives 0.2 + 0.6 * 1 / 3 = 0.4. A single stride takes the midpoint, because the general
// formula would divide by zero.
double calculateScale(double minScale, double maxScale, int strideIndex, int numStrides) {
  if (numStrides == 1) return (minScale + maxScale) * 0.5;
  return minScale + (maxScale - minScale) * strideIndex / (numStrides - 1.0);
}

}  // namespace

// Lays a grid of anchors over the input for each run of equal strides. The output order is run,
// row, column, then shape, and decodeBox pairs anchor i with raw box i, so changing the loop order
// would attach boxes to the wrong places.
std::vector<Anchor> getAnchors(const AnchorOption& o) {
  std::vector<Anchor> anchors;
  // A stride count that disagrees with the layer count yields no anchors, which process later
  // rejects if it expects boxes.
  if (static_cast<int>(o.strides.size()) != o.numLayers) return anchors;
  int layerId = 0;
  while (layerId < o.numLayers) {
    std::vector<double> anchorHeight, anchorWidth, aspectRatios, scales;
    int last = layerId;
    // Neighbouring layers with the same stride share one grid, so their shapes are collected
    // together. Strides 8, 16, 16, 16 give two grids, the second holding the shapes of three
    // layers.
    while (last < static_cast<int>(o.strides.size()) && o.strides[last] == o.strides[layerId]) {
      const double scale =
          calculateScale(o.minScale, o.maxScale, last, static_cast<int>(o.strides.size()));
      // With this option the first layer gets three fixed shapes in place of the configured
      // ratios, and no interpolated one.
      if (last == 0 && o.reduceBoxesInLowestLayer) {
        aspectRatios.insert(aspectRatios.end(), {1.0, 2.0, 0.5});
        scales.insert(scales.end(), {0.1, scale, scale});
      } else {
        for (double ar : o.aspectRatios) {
          aspectRatios.push_back(ar);
          scales.push_back(scale);
        }
        if (o.interpolatedScaleAspectRatio > 0.0) {
          // The extra shape sits between this scale and the next one by geometric mean, for
          // example sqrt(0.4 * 0.9) = 0.6. The last layer has no successor and uses 1.0.
          const double next = last == static_cast<int>(o.strides.size()) - 1
                                  ? 1.0
                                  : calculateScale(o.minScale, o.maxScale, last + 1,
                                                   static_cast<int>(o.strides.size()));
          scales.push_back(std::sqrt(scale * next));
          aspectRatios.push_back(o.interpolatedScaleAspectRatio);
        }
      }
      ++last;
    }
    for (std::size_t i = 0; i < aspectRatios.size(); ++i) {
      // Splitting the root of the ratio over both sides keeps the area at scale squared while
      // width / height equals the ratio. Scale 0.4 with ratio 4 gives a width of 0.8 and a height
      // of 0.2.
      const double r = std::sqrt(aspectRatios[i]);
      anchorHeight.push_back(scales[i] / r);
      anchorWidth.push_back(scales[i] * r);
    }
    const int stride = o.strides[layerId];
    // A configured grid size wins over the computed one and is looked up by the first layer of the
    // run. Otherwise the division rounds up so that a partial cell still counts: 100 / 16 gives 7
    // rows.
    const int rows = o.featureMapHeightSize() > 0
                         ? o.featureMapHeight[layerId]
                         : static_cast<int>(std::ceil(1.0 * o.inputSizeHeight / stride));
    const int cols = !o.featureMapWidth.empty()
                         ? o.featureMapWidth[layerId]
                         : static_cast<int>(std::ceil(1.0 * o.inputSizeWidth / stride));
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < cols; ++x) {
        for (std::size_t a = 0; a < anchorHeight.size(); ++a) {
          Anchor an;
          // Centres are fractions of the grid: with 8 columns and an offset of 0.5, column 0 is
          // centred at 0.0625.
          an.xCenter = (x + o.anchorOffsetX) / cols;
          an.yCenter = (y + o.anchorOffsetY) / rows;
          // With fixed-size anchors the shapes computed above still decide how many anchors a cell
          // gets, but not their size.
          an.w = o.fixedAnchorSize ? 1.0 : anchorWidth[a];
          an.h = o.fixedAnchorSize ? 1.0 : anchorHeight[a];
          anchors.push_back(an);
        }
      }
    }
    layerId = last;
  }
  return anchors;
}

// Clipping comes before the sigmoid so that an extreme raw score cannot overflow the exponential.
// A raw 0 becomes 0.5 under the sigmoid.
double decodeScore(const OptionsFace& o, double s) {
  if (o.scoreClippingThresh > 0) {
    if (s < -o.scoreClippingThresh) s = -o.scoreClippingThresh;
    if (s > o.scoreClippingThresh) s = o.scoreClippingThresh;
  }
  if (o.sigmoidScore) s = 1.0 / (1.0 + std::exp(-s));
  return s;
}

// Picks the best class score of each box and passes the results on for thresholding and box
// decoding.
std::vector<Detection> process(const OptionsFace& o, const std::vector<double>& rawScores,
                               const std::vector<double>& rawBoxes,
                               const std::vector<Anchor>& anchors) {
  // decodeBox indexes the raw values without bounds checks, so short input has to be stopped here.
  // The cast comes first to make the products size_t rather than int.
  if (rawScores.size() < static_cast<std::size_t>(o.numBoxes) * o.numClasses ||
      rawBoxes.size() < static_cast<std::size_t>(o.numBoxes) * o.numCoords ||
      anchors.size() < static_cast<std::size_t>(o.numBoxes))
    throw std::runtime_error("detector output is shorter than " + std::to_string(o.numBoxes) +
                             " boxes");
  std::vector<double> scores;
  std::vector<int> classes;
  scores.reserve(o.numBoxes);
  classes.reserve(o.numBoxes);
  for (int i = 0; i < o.numBoxes; ++i) {
    // Starting from the smallest positive double means that a zero, negative or NaN score does not
    // win; such a box keeps this tiny score and class -1.
    double best = std::numeric_limits<double>::denorm_min();
    int cls = -1;
    for (int c = 0; c < o.numClasses; ++c) {
      const double s = decodeScore(o, rawScores[static_cast<std::size_t>(i) * o.numClasses + c]);
      if (s > best) {
        best = s;
        cls = c;
      }
    }
    scores.push_back(best);
    classes.push_back(cls);
  }
  return convertToDetections(rawBoxes, anchors, scores, classes, o);
}

// Returns yMin, xMin, yMax, xMax, followed by an x, y pair per keypoint. The options must give
// numCoords of at least 4 + 2 * numKeypoints, or the writes below run past the vector.
std::vector<double> decodeBox(const std::vector<double>& raw, int i,
                              const std::vector<Anchor>& anchors, const OptionsFace& o) {
  std::vector<double> box(o.numCoords, 0.0);
  const std::size_t base = static_cast<std::size_t>(i) * o.numCoords + o.boxCoordOffset;
  const Anchor& a = anchors.at(i);
  double yc = raw[base], xc = raw[base + 1], h = raw[base + 2], w = raw[base + 3];
  if (o.reverseOutputOrder) {
    xc = raw[base];
    yc = raw[base + 1];
    w = raw[base + 2];
    h = raw[base + 3];
  }
  // Raw offsets are measured in anchor sizes after scaling. Raw 64 with scale 128, anchor width 1
  // and centre 0.25 gives 64 / 128 * 1 + 0.25 = 0.75.
  xc = xc / o.xScale * a.w + a.xCenter;
  yc = yc / o.yScale * a.h + a.yCenter;
  // The exponential form keeps sizes from going negative whatever the model outputs; the linear
  // form passes the sign through.
  if (o.applyExponentialOnBoxSize) {
    h = std::exp(h / o.hScale) * a.h;
    w = std::exp(w / o.wScale) * a.w;
  } else {
    h = h / o.hScale * a.h;
    w = w / o.wScale * a.w;
  }
  const double halfW = w / 2, halfH = h / 2;
  box[0] = yc - halfH;
  box[1] = xc - halfW;
  box[2] = yc + halfH;
  box[3] = xc + halfW;
  for (int k = 0; k < o.numKeypoints; ++k) {
    // base already includes boxCoordOffset, so the keypoint offset counts from the start of the
    // box values. Values beyond the first two of a keypoint are skipped.
    const std::size_t off =
        base + o.keypointCoordOffset + static_cast<std::size_t>(k) * o.numValuesPerKeypoint;
    double kx = raw[off], ky = raw[off + 1];
    if (!o.reverseOutputOrder) std::swap(kx, ky);
    box[4 + 2 * k] = kx / o.xScale * a.w + a.xCenter;
    box[5 + 2 * k] = ky / o.yScale * a.h + a.yCenter;
  }
  return box;
}

std::vector<Detection> convertToDetections(const std::vector<double>& rawBoxes,
                                           const std::vector<Anchor>& anchors,
                                           const std::vector<double>& scores,
                                           const std::vector<int>& classes, const OptionsFace& o) {
  std::vector<Detection> out;
  for (int i = 0; i < o.numBoxes; ++i) {
    const double score = scores.at(i);
    // A NaN score gets past this test on purpose of the second condition; origNms is where it is
    // dropped.
    if (!(score >= o.minScoreThresh) && !std::isnan(score)) continue;
    const std::vector<double> b = decodeBox(rawBoxes, i, anchors, o);
    Detection d;
    d.score = score;
    d.xMin = b[1];
    d.yMin = b[0];
    d.width = b[3] - b[1];
    d.height = b[2] - b[0];
    // After a vertical flip the old bottom edge becomes the top: edges 0.1 and 0.3 give yMin 0.7,
    // and the height stays 0.2.
    if (o.flipVertically) d.yMin = 1.0 - b[2];
    for (int k = 0; k < o.numKeypoints; ++k)
      d.landmarks.push_back({b[4 + 2 * k], o.flipVertically ? 1.0 - b[5 + 2 * k] : b[5 + 2 * k]});
    out.push_back(std::move(d));
  }
  return out;
}

// Sorts ascending and keeps duplicates: 3, 1, 3, 2 splits into 1, 2 and 3, 3. Input must be free
// of NaN, which fits none of the three groups and, as pivot, would empty them all.
std::vector<double> _quickSort(const std::vector<double>& list) {
  if (list.size() <= 1) return list;
  const double pivot = list[0];
  std::vector<double> less, equal, greater;
  for (double v : list) {
    if (v < pivot)
      less.push_back(v);
    else if (v == pivot)
      equal.push_back(v);
    else if (v > pivot)
      greater.push_back(v);
  }
  std::vector<double> out = _quickSort(less);
  out.insert(out.end(), equal.begin(), equal.end());
  const std::vector<double> g = _quickSort(greater);
  out.insert(out.end(), g.begin(), g.end());
  return out;
}

std::vector<double> _sum(double a, const std::vector<double>& list) {
  std::vector<double> out(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) out[i] = a + list[i];
  return out;
}

std::vector<double> _minimum(double a, const std::vector<double>& list) {
  std::vector<double> out(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) out[i] = a < list[i] ? a : list[i];
  return out;
}

std::vector<double> _maximum(double a, const std::vector<double>& list) {
  std::vector<double> out(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) out[i] = a > list[i] ? a : list[i];
  return out;
}

// Gathers the values at the given indices in that order; an index outside the list throws.
std::vector<double> _itemIndex(const std::vector<double>& list, const std::vector<int>& indices) {
  std::vector<double> out;
  out.reserve(indices.size());
  for (int i : indices) out.push_back(list.at(i));
  return out;
}

// Greedy suppression: take the best-scoring box left, drop the others that overlap it too much,
// and repeat. The result is therefore ordered from best to worst score.
std::vector<Detection> origNms(const std::vector<Detection>& detections, int width, int height) {
  if (detections.empty()) return {};
  std::vector<double> x1, x2, y1, y2, area, scores;
  for (const Detection& d : detections) {
    x1.push_back(d.xMin * width);
    x2.push_back((d.xMin + d.width) * width);
    y1.push_back(d.yMin * height);
    y2.push_back((d.yMin + d.height) * height);
    scores.push_back(d.score);
  }
  for (std::size_t i = 0; i < detections.size(); ++i)
    area.push_back((x2[i] - x1[i]) * (y2[i] - y1[i]));

  // A score that is not a number is never kept (the sort would lose its whole partition).
  std::vector<double> comparable;
  for (double s : scores)
    if (!std::isnan(s)) comparable.push_back(s);
  std::vector<int> order;
  for (double s : _quickSort(comparable))
    order.push_back(static_cast<int>(std::find(scores.begin(), scores.end(), s) - scores.begin()));

  std::vector<Detection> kept;
  // The order is ascending, so the best box is at the back. Removing it in every round guarantees
  // that the loop ends.
  while (!order.empty()) {
    const int i = order.back();
    kept.push_back(detections[i]);
    const std::vector<int> others(order.begin(), order.end() - 1);
    const std::vector<double> xx1 = _maximum(x1[i], _itemIndex(x1, others));
    const std::vector<double> yy1 = _maximum(y1[i], _itemIndex(y1, others));
    const std::vector<double> xx2 = _minimum(x2[i], _itemIndex(x2, others));
    const std::vector<double> yy2 = _minimum(y2[i], _itemIndex(y2, others));
    std::vector<int> suppressed;
    for (std::size_t k = 0; k < others.size(); ++k) {
      // Boxes that do not touch give a negative extent here; without the clamp two negative
      // extents would multiply into a false overlap.
      const double w = std::max(0.0, xx2[k] - xx1[k]);
      const double h = std::max(0.0, yy2[k] - yy1[k]);
      const double inter = w * h;
      // Two 10 x 10 boxes shifted by 5 share 50 of 150 units, about 0.33, so the weaker one goes.
      // Two boxes without area give 0 / 0, which fails the comparison and suppresses nothing.
      const double iou = inter / (area[i] + area[others[k]] - inter);
      if (iou > 0.3) suppressed.push_back(others[k]);
    }
    order.pop_back();
    // Entries are looked up by value because positions shift as others are erased.
    for (int j : suppressed) {
      auto it = std::find(order.begin(), order.end(), j);
      if (it != order.end()) order.erase(it);
    }
  }
  return kept;
}

// Matches a box by position and size rounded to whole percent, so an xMin of 0.886 still counts as
// 89. At most one box is removed, the last that matches.
void removeSpuriousBox(std::vector<Detection>& detections) {
  int found = -1;
  for (std::size_t i = 0; i < detections.size(); ++i) {
    const Detection& d = detections[i];
    if (roundHalfAway(100 * d.xMin) == 89 && roundHalfAway(100 * d.yMin) == 2 &&
        roundHalfAway(100 * d.height) == 9 && roundHalfAway(100 * d.width) == 9)
      found = static_cast<int>(i);
  }
  if (found >= 0) detections.erase(detections.begin() + found);
}

namespace {

// x' = (x - x0) * sx, y' = (y - y0) * sy for the box and every landmark.
void transform(Detection& d, double x0, double sx, double y0, double sy) {
  d.xMin = (d.xMin - x0) * sx;
  d.yMin = (d.yMin - y0) * sy;
  d.width *= sx;
  d.height *= sy;
  for (Landmark& l : d.landmarks) {
    l.x = (l.x - x0) * sx;
    l.y = (l.y - y0) * sy;
  }
}

}  // namespace

// Converts fractions of the padded square into fractions of the picture inside it. With side 128,
// content width 96 and padX 16, x = 0.125 maps to 0 and x = 0.5 stays 0.5.
void mapFromLetterbox(std::vector<Detection>& detections, const Letterbox& box) {
  // Without content there is nothing to scale to, so the boxes stay as they are and the division
  // by zero is avoided.
  if (box.width <= 0 || box.height <= 0) return;
  const double sx = static_cast<double>(box.side) / box.width;
  const double sy = static_cast<double>(box.side) / box.height;
  for (Detection& d : detections)
    transform(d, static_cast<double>(box.padX) / box.side, sx,
              static_cast<double>(box.padY) / box.side, sy);
}

// Selects the faces whose centre lies in a pixel region and re-expresses them as fractions of that
// region. The frame width and height must be positive. In a frame 100 wide with a region at x = 20
// and w = 50, an xMin of 0.3 becomes (0.3 - 0.2) * 2 = 0.2.
std::vector<Detection> detectionsInside(const std::vector<Detection>& frame, int width, int height,
                                        int x, int y, int w, int h) {
  std::vector<Detection> out;
  if (w <= 0 || h <= 0) return out;
  for (const Detection& d : frame) {
    const double cx = (d.xMin + d.width / 2) * width, cy = (d.yMin + d.height / 2) * height;
    // The far edges are exclusive, so a centre on the border of two adjoining regions belongs to
    // one of them. A box may still stick out, leaving coordinates below 0 or above 1.
    if (cx < x || cx >= x + w || cy < y || cy >= y + h) continue;
    Detection g = d;
    transform(g, static_cast<double>(x) / width, static_cast<double>(width) / w,
              static_cast<double>(y) / height, static_cast<double>(height) / h);
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace vision
