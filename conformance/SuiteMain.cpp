#include <gtest/gtest.h>

#include "components/Application.h"

// The suite on the backend it is linked with, in one application session.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const ApplicationSession session;
  Application->Initialize();
  return RUN_ALL_TESTS();
}
