#include "platform/dos_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/test_database.h"

namespace kinfolio {
namespace {

// A directory as DOS names it: a drive, then the path with backslashes.
std::string dosForm(const std::string& path) {
    std::string name = "C:" + path;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// root/Data/Indiv2.dat, root/Data/MARR2.DAT, root/Data/marr2.dat, root/Data/.hidden,
// root/Data/README, root/Data/Sub/ and a named pipe root/Data/pipe.dat.
struct DosTree {
    DosTree() {
        std::filesystem::create_directories(root.path + "/Data/Sub");
        for (const char* name : {"Indiv2.dat", "MARR2.DAT", "marr2.dat", ".hidden", "README"}) {
            writeBytes(root.path + "/Data/" + name, {1, 2, 3});
        }
        ::mkfifo((root.path + "/Data/pipe.dat").c_str(), 0600);
    }
    TemporaryDirectory root;
};

TEST(DosPath, NamesBecomePathsMatchedWithoutRegardToCase) {
    const DosTree tree;
    const std::string root = tree.root.path;
    const std::string dos = dosForm(root);
    const std::vector<std::pair<std::string, std::string>> rows = {
        {dos + "\\DATA\\INDIV2.DAT", root + "/Data/Indiv2.dat"},
        {dos + "/data/indiv2.DAT", root + "/Data/Indiv2.dat"},  // "/" separates as well
        {dos + "\\DATA\\\\INDIV2.DAT", root + "/Data/Indiv2.dat"},
        {dos + "\\DATA\\MARR2.DAT", root + "/Data/MARR2.DAT"},    // the exact name wins
        {dos + "\\DATA\\Marr2.Dat", root + "/Data/MARR2.DAT"},    // else the first in order
        {dos + "\\DATA\\NOTES2.DAT", root + "/Data/NOTES2.DAT"},  // kept as written
        {dos + "\\NOWHERE\\INDIV2.DAT", root + "/NOWHERE/INDIV2.DAT"},
        {dos + "\\DATA\\SUB\\", root + "/Data/Sub"},
        {"A:\\", "/"},
    };
    for (const auto& [name, path] : rows) {
        EXPECT_EQ(hostPath(name), path) << name;
    }
}

TEST(DosPath, DriveFollowedByARelativeNameIsTheCurrentDirectory) {
    const DosTree tree;
    const CurrentDirectory inData(tree.root.path + "/Data");
    EXPECT_EQ(hostPath("A:INDIV2.DAT"), "Indiv2.dat");
    EXPECT_EQ(hostPath("b:sub\\X"), "Sub/X");
    EXPECT_EQ(hostPath("A:"), ".");
    EXPECT_EQ(hostPath("..\\DATA\\readme"), "../Data/README");
}

TEST(DosPath, AccentedNamesTypedInCodePage437FindTheirUtf8Names) {
    TemporaryDirectory root;
    std::filesystem::create_directories(root.path + "/G\u00e9n\u00e9alogie");
    writeBytes(root.path + "/G\u00e9n\u00e9alogie/INDIV2.DAT", {1, 2, 3});
    // Bytes 130 in place of the accented letters: how the console delivers a typed "Généalogie".
    const std::string typed = dosForm(root.path) +
                              "\\G\x82"
                              "n\x82"
                              "alogie\\";
    EXPECT_EQ(hostPath(typed + "indiv2.dat"), root.path + "/G\u00e9n\u00e9alogie/INDIV2.DAT");
    EXPECT_TRUE(directoryEntryExists(typed + "INDIV2.DAT"));
    EXPECT_TRUE(directoryEntryExists(typed + "IND*.DAT"));
}

// A folder given as a path here keeps its letters (UTF-8, whichever script); what is joined
// after it is still a typed DOS name, code page 437 and found in any case.
TEST(DosPath, FolderGivenAsAPathHereKeepsItsLetters) {
    TemporaryDirectory root;
    for (const std::string folder : {"G\u00e9n\u00e9alogie", "\u5bb6\u8c31"}) {
        std::filesystem::create_directories(root.path + "/" + folder + "/Caf\u00e9");
        writeBytes(root.path + "/" + folder + "/Caf\u00e9/INDIV2.DAT", {1});
        const std::string name = hostFolderName(root.path + "/" + folder);
        EXPECT_EQ(hostPath(name + "\\CAF\x82\\indiv2.dat"),
                  root.path + "/" + folder + "/Caf\u00e9/INDIV2.DAT");
        EXPECT_TRUE(directoryEntryExists(name + "/Caf\x82/IND*.DAT"));
        EXPECT_TRUE(entryExists(name));
        EXPECT_EQ(utf8Name(name + "\\Caf\x82"), root.path + "/" + folder + "\\Caf\u00e9");
    }
    EXPECT_EQ(hostFolderName(""), "");
    EXPECT_EQ(shownName(hostFolderName("G\u00e9n\u00e9alogie") + "\\\x82"),
              "G\x82n\x82"
              "alogie\\\x82");
}

TEST(DosPath, DirectorySearchFindsFilesAndDirectories) {
    const DosTree tree;
    const std::string data = dosForm(tree.root.path) + "\\DATA\\";
    const std::vector<std::pair<std::string, bool>> rows = {
        {"INDIV2.DAT", true},  {"indiv2.dat", true},
        {"*.DAT", true},       {"IND?V2.*", true},
        {"I*2.D?T", true},     {"*.TXT", false},
        {"INDIV3.DAT", false}, {"SUB", true},  // a directory counts
        {"README.*", true},  // as in DOS, NAME.* finds a NAME without an extension
        {"README.?", false},   {".HIDDEN", false},   // dot files are hidden
        {"*HIDDEN", false},    {"PIPE.DAT", false},  // neither an ordinary file nor a directory
        {"", false},           {"SUB\\", false},
        {"S*\\README", false},  // wildcards only in the last part
    };
    for (const auto& [name, found] : rows) {
        EXPECT_EQ(directoryEntryExists(data + name), found) << name;
    }
    EXPECT_FALSE(directoryEntryExists(dosForm(tree.root.path) + "\\NOWHERE\\*.*"));
    EXPECT_TRUE(directoryEntryExists(dosForm(tree.root.path) + "\\data"));
}

TEST(DosPath, DirectorySearchInTheCurrentDirectory) {
    const DosTree tree;
    const CurrentDirectory inData(tree.root.path + "/Data");
    EXPECT_TRUE(directoryEntryExists("A:MARR2.DAT"));
    EXPECT_TRUE(directoryEntryExists("*.*"));
    EXPECT_FALSE(directoryEntryExists("A:PRINT.DAT"));
}

}  // namespace
}  // namespace kinfolio
