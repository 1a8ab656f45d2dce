#include <gtest/gtest.h>

#include <QGuiApplication>

#include "screen_fixture.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ekyc::testing::shutdownScreens();
  return result;
}
