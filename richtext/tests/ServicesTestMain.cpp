// The services' tests run under the program's own application object, so the
// top-level error handler is the one in use.
#include <gtest/gtest.h>

#include "richtext/ErrorHandler.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    vantor::richtext::VantorApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
