/*
 * Switches the current run's overlay flag; shows are not counted, so one hide ends several, and
 * repeats emit nothing.
 */
#include "helpers/loading_overlay.h"

#include "shell/run_context.h"

namespace ekyc {

LoadingOverlay& LoadingOverlay::instance() { return RunContext::current().loading(); }

void LoadingOverlay::show() { set(true); }
void LoadingOverlay::hide() { set(false); }

void LoadingOverlay::set(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  emit visibleChanged();
}

}  // namespace ekyc
