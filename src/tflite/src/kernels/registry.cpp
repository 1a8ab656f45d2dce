// The operator table: one entry per kernel file.
#include "kernel.h"

namespace tflite::detail {

// Namespace-scope constants have internal linkage by default in C++, so `extern` is needed here
// and at each definition for the names to link. A new kernel needs both a declaration here and an
// entry in a table below; with the declaration alone, the lookup cannot find it.
extern const Registration kADDRegistration, kSUBRegistration, kMULRegistration, kRELURegistration,
    kRELU6Registration, kLOGISTICRegistration, kPADRegistration, kMAX_POOL_2DRegistration,
    kAVERAGE_POOL_2DRegistration, kMEANRegistration, kRESHAPERegistration,
    kCONCATENATIONRegistration, kFULLY_CONNECTEDRegistration, kSOFTMAXRegistration,
    kRESIZE_NEAREST_NEIGHBORRegistration, kRESIZE_BILINEARRegistration, kDEQUANTIZERegistration,
    kCONV_2DRegistration, kDEPTHWISE_CONV_2DRegistration, kPRELURegistration,
    kHARD_SWISHRegistration, kLEAKY_RELURegistration, kTANHRegistration,
    kDEPTH_TO_SPACERegistration, kSPACE_TO_DEPTHRegistration, kSTRIDED_SLICERegistration,
    kSQUEEZERegistration, kGATHERRegistration, kTRANSPOSE_CONVRegistration,
    kBATCH_MATMULRegistration, kDENSIFYRegistration;

// The int8 kernels have names of their own, so an operator can have both a float and an int8
// registration under the same operator code, as RESIZE_BILINEAR does.
extern const Registration kQuantizedQUANTIZERegistration, kQuantizedDEQUANTIZERegistration,
    kQuantizedADDRegistration, kQuantizedMULRegistration, kQuantizedCONV_2DRegistration,
    kQuantizedDEPTHWISE_CONV_2DRegistration, kQuantizedFULLY_CONNECTEDRegistration,
    kQuantizedAVERAGE_POOL_2DRegistration, kQuantizedMAX_POOL_2DRegistration,
    kQuantizedCONCATENATIONRegistration, kQuantizedPADRegistration, kQuantizedMEANRegistration,
    kQuantizedLOGISTICRegistration, kQuantizedSOFTMAXRegistration,
    kQuantizedRESIZE_BILINEARRegistration;

namespace {

// Kernels of int8 operators (see quant.h); RESHAPE moves bytes of either kind.
const Registration* const kQuantizedTable[] = {
    &kQuantizedADDRegistration,
    &kQuantizedAVERAGE_POOL_2DRegistration,
    &kQuantizedCONCATENATIONRegistration,
    &kQuantizedCONV_2DRegistration,
    &kQuantizedDEPTHWISE_CONV_2DRegistration,
    &kQuantizedDEQUANTIZERegistration,
    &kQuantizedFULLY_CONNECTEDRegistration,
    &kQuantizedLOGISTICRegistration,
    &kQuantizedMAX_POOL_2DRegistration,
    &kQuantizedMEANRegistration,
    &kQuantizedMULRegistration,
    &kQuantizedPADRegistration,
    &kQuantizedQUANTIZERegistration,
    &kQuantizedRESIZE_BILINEARRegistration,
    &kQuantizedSOFTMAXRegistration,
    &kRESHAPERegistration,
};

// Searched when `quantized` is false. RESHAPE's registration is in both tables because its one
// kernel handles both element types.
const Registration* const kTable[] = {
    &kADDRegistration,
    &kAVERAGE_POOL_2DRegistration,
    &kBATCH_MATMULRegistration,
    &kCONCATENATIONRegistration,
    &kCONV_2DRegistration,
    &kDENSIFYRegistration,
    &kDEPTH_TO_SPACERegistration,
    &kDEPTHWISE_CONV_2DRegistration,
    &kDEQUANTIZERegistration,
    &kFULLY_CONNECTEDRegistration,
    &kGATHERRegistration,
    &kHARD_SWISHRegistration,
    &kLEAKY_RELURegistration,
    &kLOGISTICRegistration,
    &kMAX_POOL_2DRegistration,
    &kMEANRegistration,
    &kMULRegistration,
    &kPADRegistration,
    &kPRELURegistration,
    &kRELURegistration,
    &kRELU6Registration,
    &kRESHAPERegistration,
    &kRESIZE_BILINEARRegistration,
    &kRESIZE_NEAREST_NEIGHBORRegistration,
    &kSOFTMAXRegistration,
    &kSPACE_TO_DEPTHRegistration,
    &kSQUEEZERegistration,
    &kSTRIDED_SLICERegistration,
    &kSUBRegistration,
    &kTANHRegistration,
    &kTRANSPOSE_CONVRegistration,
};

}  // namespace

// Finds the kernel for an operator code by a linear scan of one table. The flag matters because
// the code alone is ambiguous: DEQUANTIZE has a different registration in each table.
const Registration* findRegistration(int code, bool quantized) {
  if (quantized) {
    for (const Registration* r : kQuantizedTable)
      if (r->code == code) return r;
    // There is no fallback to the float table: SUB, for example, has no int8 entry, so asking for
    // it with `quantized` set gives null.
    return nullptr;
  }
  // The first match wins, so a second entry with the same code in this table would never be
  // reached.
  for (const Registration* r : kTable)
    if (r->code == code) return r;
  // Null means that the table has no such operator, and the caller has to handle it.
  return nullptr;
}

}  // namespace tflite::detail
