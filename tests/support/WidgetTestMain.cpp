// Test entry for widget tests: one application object on the offscreen platform for the whole run.

#include "platform/controls/TApplication.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("XDG_RUNTIME_DIR", OV_RUNTIME_DIR, 1);
    ::testing::InitGoogleTest(&argc, argv);
    ov::TApplication application(argc, argv);
    ov::Application->Initialize();
    return RUN_ALL_TESTS();
}
