/*
 * Keeps a table of test programs by name and provides the main that runs one of them. The
 * QTEST_MAIN family of macros calls addTestProgram() from static initialisers, so the table is
 * filled before main() looks up its first argument.
 */
#include "test_main.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Built on first use, as the order in which static initialisers of different sources run is not
// fixed.
std::map<std::string, lumeno::test::TestProgram> &programs()
{
    static std::map<std::string, lumeno::test::TestProgram> all;
    return all;
}

std::string withoutFolder(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// "tests/ui/menu_test.cpp" becomes "menu_test". A second source with the same name would replace
// the first, so names must differ within an executable.
int lumeno::test::addTestProgram(const char *sourceFile, TestProgram program)
{
    std::string name = withoutFolder(sourceFile);
    name.resize(name.rfind('.') == std::string::npos ? name.size() : name.rfind('.'));
    programs()[name] = program;
    return 0;
}

int main(int argc, char **argv)
{
    const auto &all = programs();
    const auto named = argc > 1 ? all.find(argv[1]) : all.end();
    if (named == all.end()) {
        // A lone program needs no name and gets its arguments unchanged.
        if (all.size() == 1)
            return all.begin()->second(argc, argv);
        std::fprintf(stderr, "usage: %s <test program> [test options]\ntest programs:",
                     withoutFolder(argv[0]).c_str());
        for (const auto &[name, program] : all)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The test runs as the program it names: the application takes its name
    // (and so its settings and data folders) from the first argument.
    std::string self = argv[0];
    const auto slash = self.find_last_of('/');
    // "bin/tests" run with "menu_test" gives "bin/menu_test". `self` must outlive the call below,
    // as argv points into it.
    self = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + argv[1];
    argv[1] = self.data();
    return named->second(argc - 1, argv + 1);
}
