// Option tables of the generated API, filled the way the tests need them.
#pragma once

#include "model_builder.h"

namespace tflite::testing {

// Fills generated option structs for convolution, pooling and resize operators, so that a test
// names just the settings it varies. A single stride, filter size or dilation goes into both the
// width and the height field, which keeps windows and steps square. Fields without a parameter
// keep the default of the generated struct.
inline fbt::Conv2DOptionsT convOptions(fbt::Padding padding, int stride,
                                       fbt::ActivationFunctionType act = {}, int dilation = 1) {
  fbt::Conv2DOptionsT o;
  o.padding = padding;
  o.stride_w = o.stride_h = stride;
  o.fused_activation_function = act;
  o.dilation_w_factor = o.dilation_h_factor = dilation;
  return o;
}

inline fbt::DepthwiseConv2DOptionsT depthwiseOptions(fbt::Padding padding, int stride,
                                                     int multiplier, int dilation = 1) {
  // There is no activation parameter here; a caller that wants one sets fused_activation_function
  // on the returned struct, as for poolOptions.
  fbt::DepthwiseConv2DOptionsT o;
  o.padding = padding;
  o.stride_w = o.stride_h = stride;
  o.depth_multiplier = multiplier;
  o.dilation_w_factor = o.dilation_h_factor = dilation;
  return o;
}

inline fbt::Pool2DOptionsT poolOptions(fbt::Padding padding, int filter, int stride) {
  fbt::Pool2DOptionsT o;
  o.padding = padding;
  o.filter_width = o.filter_height = filter;
  o.stride_w = o.stride_h = stride;
  return o;
}

inline fbt::ResizeBilinearOptionsT bilinear(bool align, bool half) {
  fbt::ResizeBilinearOptionsT o;
  o.align_corners = align;
  o.half_pixel_centers = half;
  return o;
}
inline fbt::ResizeNearestNeighborOptionsT nearest(bool align, bool half) {
  fbt::ResizeNearestNeighborOptionsT o;
  o.align_corners = align;
  o.half_pixel_centers = half;
  return o;
}

}  // namespace tflite::testing
