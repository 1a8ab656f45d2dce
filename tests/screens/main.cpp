#include <gtest/gtest.h>

#include <QGuiApplication>

#include "screen_fixture.h"
#include "shell/web_engine_setup.h"

#if defined(__SANITIZE_ADDRESS__)
// The web view's engine (Chromium, a system library) frees some objects with a size other than
// the one it allocated them with; that is not this program's fault, so that one check is off.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

int main(int argc, char** argv) {
  // The contract page's web engine: before the application object, as in the demo.
  ekyc::prepareWebEngine(qgetenv("QT_QPA_PLATFORM") == "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ekyc::testing::shutdownScreens();
  return result;
}
