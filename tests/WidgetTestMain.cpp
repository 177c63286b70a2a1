#include <gtest/gtest.h>

#include <cstdlib>

#include "components/Application.h"

// Widget tests run on real Qt widgets; without a display they use the offscreen platform.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const ApplicationSession session;
  Application->Initialize();
  return RUN_ALL_TESTS();
}
