// Qt never sees the main program's access-level argument: options hidden in
// it (a platform plugin, a plugin path) must not reach the application object.
// Its own main, as the application object is made from the split arguments.

#include <gtest/gtest.h>

#include "app/shell/AccessLevel.h"
#include "richtext/ErrorHandler.h"

namespace {

using vantor::app::AccessLevel;

// What the application object made in main() saw.
QString platformSeen;
QStringList argumentsSeen;

std::vector<char*> argvOf(std::vector<std::string>& strings) {
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    return argv;
}

TEST(ProgramArguments, qtGetsTheProgramNameAlone) {
    EXPECT_EQ(argumentsSeen, QStringList{QStringLiteral("VantorwickApp")});
    EXPECT_EQ(platformSeen, QStringLiteral("offscreen"));
}

TEST(ProgramArguments, theAccessLevelStaysWithTheProgram) {
    const vantor::store::AccessLevelTokens tokens{"3bzmoeltrai", "2mobzalepcrixn", "1opnrkae"};
    struct Case {
        std::vector<std::string> argv;
        AccessLevel level;
    } cases[] = {
        {{"VantorwickApp", "3bzmoeltrai"}, AccessLevel::Administrator},
        {{"VantorwickApp", "3bzmoeltrai -platform x"}, AccessLevel::Other},
        {{"VantorwickApp", "-platform", "x"}, AccessLevel::Other},
        {{"VantorwickApp"}, AccessLevel::Unrestricted},
    };
    for (auto& c : cases) {
        auto argv = argvOf(c.argv);
        vantor::app::ProgramArguments arguments(static_cast<int>(c.argv.size()), argv.data());
        EXPECT_EQ(arguments.all().size(), static_cast<qsizetype>(c.argv.size()));
        EXPECT_EQ(vantor::app::accessLevelFromArguments(arguments.all(), tokens), c.level);
        EXPECT_EQ(arguments.qtArgc(), 1);
        EXPECT_STREQ(arguments.qtArgv()[0], "VantorwickApp");
        EXPECT_EQ(arguments.qtArgv()[1], nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // As the main program starts: with a platform that does not exist and a
    // plugin path, which would stop the application object (or load code) if
    // they reached it.
    std::vector<std::string> strings{"VantorwickApp", "-platform", "no-such-platform",
                                     "-platformpluginpath", "/nonexistent"};
    auto raw = argvOf(strings);
    vantor::app::ProgramArguments arguments(static_cast<int>(strings.size()), raw.data());
    vantor::richtext::VantorApplication application(arguments.qtArgc(), arguments.qtArgv());
    platformSeen = QGuiApplication::platformName();
    argumentsSeen = QCoreApplication::arguments();
    return RUN_ALL_TESTS();
}
