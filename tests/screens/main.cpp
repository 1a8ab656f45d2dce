#include <gtest/gtest.h>

#include <QGuiApplication>

#include "screen_fixture.h"
#include "web_engine_setup.h"

int main(int argc, char** argv) {
  // The contract page's web engine: before the application object, as in the demo.
  ekyc::gallery::prepareWebEngine(qgetenv("QT_QPA_PLATFORM") == "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ekyc::testing::shutdownScreens();
  return result;
}
