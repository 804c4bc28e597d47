#pragma once
// The test programs of one folder are built into one executable, as they
// compile far faster together. Each still runs alone, in a process of its own,
// chosen by its name as the first argument (tests/support/test_main.cpp), so
// QTEST_MAIN and QTEST_GUILESS_MAIN add the program instead of defining main.
// A folder's picture program joins the same executable the same way: its
// LUMENO_PICTURE_MAIN(int argc, char **argv) { ... } stands for main.

#include <QTest>

namespace lumeno::test {

using TestProgram = int (*)(int argc, char **argv);

// Adds the test program named after its source file; returns 0.
int addTestProgram(const char *sourceFile, TestProgram program);

}  // namespace lumeno::test

#define LUMENO_TEST_PROGRAM(TestObject, ...)                                            \
    namespace {                                                                         \
    int run##TestObject(int argc, char **argv)                                          \
    {                                                                                   \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();              \
        __VA_ARGS__                                                                     \
        TestObject tc;                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                      \
        return QTest::qExec(&tc, argc, argv);                                           \
    }                                                                                   \
    [[maybe_unused]] const int added##TestObject =                                      \
        lumeno::test::addTestProgram(__FILE__, run##TestObject);                        \
    }

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject) LUMENO_TEST_PROGRAM(TestObject, QTEST_MAIN_SETUP())
#undef QTEST_GUILESS_MAIN
#define QTEST_GUILESS_MAIN(TestObject) LUMENO_TEST_PROGRAM(TestObject, QTEST_QAPP_SETUP(QCoreApplication))

// One per source (and so per executable): its name is fixed.
#define LUMENO_PICTURE_MAIN(...)                                                        \
    static int lumenoPictureMain(__VA_ARGS__);                                          \
    [[maybe_unused]] static const int lumenoPictureMainAdded =                          \
        lumeno::test::addTestProgram(__FILE__, lumenoPictureMain);                      \
    static int lumenoPictureMain(__VA_ARGS__)
