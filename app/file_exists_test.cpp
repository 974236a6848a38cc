/*
 * Checks fileExists on a temporary folder that holds a file, a hidden file and a directory, asked
 * for by names in DOS form.
 */
#include "app/file_exists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

TEST(FileExists, FindsFilesAndDirectoriesTheWayTheDirectorySearchDoes) {
    TemporaryDirectory folder;
    writeFileBytes(folder.file("PRINT.DAT"), "old worksheet");
    // Really created, so that the false expected for it below comes from its being hidden and not
    // from its absence.
    writeFileBytes(folder.file(".hidden"), "x");
    ::mkdir(folder.file("OUT").c_str(), 0755);
    const std::string dir = folder.path + "\\";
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
        // The name is added to the message because all cases share this one line, and a failed
        // case does not stop the rest.
        EXPECT_EQ(fileExists(test.name), test.exists) << test.name;
    }
}

}  // namespace
}  // namespace kinfolio
