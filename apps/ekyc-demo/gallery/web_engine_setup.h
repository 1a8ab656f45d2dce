// The web engine's needs before the QGuiApplication: the module's own setup, which ekyc_run
// applies too.
#pragma once

#include "shell/web_engine_setup.h"

namespace ekyc::gallery {
using ekyc::prepareWebEngine;
}  // namespace ekyc::gallery
