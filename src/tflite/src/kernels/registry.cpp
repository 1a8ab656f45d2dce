// The operator table: one entry per kernel file.
#include "kernel.h"

namespace tflite::detail {

// These need external linkage to match the definitions in the kernel files. A new operator needs
// both a declaration here and an entry in kTable, otherwise readModel rejects models that use it
// as unsupported.
extern const Registration kADDRegistration, kSUBRegistration, kMULRegistration, kRELURegistration,
    kRELU6Registration, kLOGISTICRegistration, kPADRegistration, kMAX_POOL_2DRegistration,
    kAVERAGE_POOL_2DRegistration, kMEANRegistration, kRESHAPERegistration,
    kCONCATENATIONRegistration, kFULLY_CONNECTEDRegistration, kSOFTMAXRegistration,
    kRESIZE_NEAREST_NEIGHBORRegistration, kRESIZE_BILINEARRegistration, kDEQUANTIZERegistration,
    kCONV_2DRegistration, kDEPTHWISE_CONV_2DRegistration;

namespace {

// Holds addresses only, so building the table does not depend on when the kernel files initialize
// their entries.
const Registration* const kTable[] = {
    &kADDRegistration,
    &kAVERAGE_POOL_2DRegistration,
    &kCONCATENATIONRegistration,
    &kCONV_2DRegistration,
    &kDEPTHWISE_CONV_2DRegistration,
    &kDEQUANTIZERegistration,
    &kFULLY_CONNECTEDRegistration,
    &kLOGISTICRegistration,
    &kMAX_POOL_2DRegistration,
    &kMEANRegistration,
    &kMULRegistration,
    &kPADRegistration,
    &kRELURegistration,
    &kRELU6Registration,
    &kRESHAPERegistration,
    &kRESIZE_BILINEARRegistration,
    &kRESIZE_NEAREST_NEIGHBORRegistration,
    &kSOFTMAXRegistration,
    &kSUBRegistration,
};

}  // namespace

// Linear scan over the codes, so table order does not matter.
const Registration* findRegistration(int code) {
  for (const Registration* r : kTable)
    if (r->code == code) return r;
  // readModel relies on null to report an unsupported operator.
  return nullptr;
}

}  // namespace tflite::detail
