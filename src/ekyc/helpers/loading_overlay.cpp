/*
 * Keeps one visible flag for the whole process and signals only real changes; shows are not
 * counted, so one hide() ends several.
 */
#include "helpers/loading_overlay.h"

namespace ekyc {

LoadingOverlay& LoadingOverlay::instance() {
  static LoadingOverlay* overlay = new LoadingOverlay;
  return *overlay;
}

void LoadingOverlay::show() { set(true); }
void LoadingOverlay::hide() { set(false); }

void LoadingOverlay::set(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  emit visibleChanged();
}

}  // namespace ekyc
