#include "app/file_exists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/flow_test_fixture.h"

namespace kinfolio {
namespace {

using flowtest::TempFolder;
using flowtest::writeWholeFile;

TEST(FileExists, FindsFilesAndDirectoriesTheWayTheDirectorySearchDoes) {
    TempFolder folder;
    writeWholeFile(folder.file("PRINT.DAT"), "old worksheet");
    writeWholeFile(folder.file(".hidden"), "x");
    ::mkdir(folder.file("OUT").c_str(), 0755);
    const std::string dir = folder.path() + "\\";
    struct Case {
        std::string name;
        bool exists;
    } const cases[] = {
        {dir + "PRINT.DAT", true},
        {dir + "print.dat", true},         // DOS names have no case
        {"C:" + dir + "PRINT.DAT", true},  // the drive is dropped
        {dir + "OUT", true},               // a directory counts
        {dir + "P*.DAT", true},
        {dir + "PRINT.?AT", true},
        {dir + "OTHER.DAT", false},
        {dir + ".hidden", false},  // hidden entries do not count
        {dir + "NOWHERE\\PRINT.DAT", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(fileExists(test.name), test.exists) << test.name;
    }
}

}  // namespace
}  // namespace kinfolio
