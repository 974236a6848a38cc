// The Windows installer (make windows-package) as a Windows user meets it, under wine: installed
// silently with msiexec, the installed programs run from the PATH, and uninstalled without a
// trace. Run by make test-windows (scripts/windows-tests.sh), which names the Windows build in
// KINFOLIO_WINDOWS_BUILD; skipped without it or without the installer in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/sample_database.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

constexpr const char* installedFolder = "drive_c/Program Files/Kinfolio";
constexpr const char* systemEnvironment =
    "HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Environment";

// The Windows build's installer and wine's prefix beside it; nothing when either is missing.
struct WindowsPackage {
    std::string installer;
    std::string prefix;

    // The command line run by wine in the prefix, from the working directory. wine's menu
    // builder is kept out, so that the Start-menu entry does not reach the desktop of this
    // machine's user.
    ShellRun run(const std::string& workingDirectory, const std::string& commandLine) const {
        return runShellCommand("cd " + shellQuoted(workingDirectory) +
                               " && WINEPREFIX=" + shellQuoted(prefix) +
                               " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,"
                               "winemenubuilder.exe=' wine " +
                               commandLine + " </dev/null");
    }

    // The PATH of the system environment, as the registry holds it.
    std::string systemPath(const std::string& workingDirectory) const {
        const std::string output =
            run(workingDirectory, "reg query " + shellQuoted(systemEnvironment) + " /v PATH")
                .output;
        const std::string type = "REG_EXPAND_SZ";
        const size_t found = output.find(type);
        if (found == std::string::npos) {
            return {};
        }
        const size_t start = output.find_first_not_of(' ', found + type.size());
        const size_t end = output.find_first_of("\r\n", start);
        return output.substr(start, end - start);
    }

    void setSystemPath(const std::string& workingDirectory, const std::string& path) const {
        run(workingDirectory, "reg add " + shellQuoted(systemEnvironment) +
                                  " /v PATH /t REG_EXPAND_SZ /f /d " + shellQuoted(path));
    }

    // Every Start-menu entry of Kinfolio, for all users or for this one.
    std::vector<fs::path> startMenuEntries() const {
        std::vector<fs::path> entries;
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(prefix + "/drive_c")) {
            if (entry.path().filename() == "Kinfolio.lnk") {
                entries.push_back(entry.path());
            }
        }
        return entries;
    }
};

std::optional<WindowsPackage> windowsPackage(std::string& whyNot) {
    const char* named = std::getenv("KINFOLIO_WINDOWS_BUILD");
    if (named == nullptr || runShellCommand("command -v wine").status != 0) {
        whyNot = "no Windows build with wine here: make test-windows runs this";
        return std::nullopt;
    }
    const fs::path package = fs::path(named) / "package";
    WindowsPackage found{{}, std::string(named) + "/wine-prefix"};
    if (fs::is_directory(package)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(package)) {
            if (entry.path().extension() == ".msi") {
                found.installer = entry.path().string();
            }
        }
    }
    if (found.installer.empty() || !fs::is_directory(found.prefix)) {
        whyNot = "no installer in " + package.string() + ": make windows-package builds it";
        return std::nullopt;
    }
    return found;
}

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

TEST(ProgramUnderWineInstaller, InstallsTheProgramsOnThePathAndUninstallsWithoutATrace) {
    std::string whyNot;
    const std::optional<WindowsPackage> package = windowsPackage(whyNot);
    if (!package) {
        GTEST_SKIP() << whyNot;
    }
    const TemporaryDirectory work;
    const fs::path installed = fs::path(package->prefix) / installedFolder;
    ASSERT_FALSE(fs::exists(installed)) << "an earlier installation was left in " << installed;
    const std::string pathBefore = package->systemPath(work.path);
    ASSERT_FALSE(pathBefore.empty());

    const ShellRun install =
        package->run(work.path, "msiexec /i " + shellQuoted(package->installer) + " /qn");
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* file : {"kinfolio.exe", "README.txt", "LICENSE.txt", "man/kinfolio.1.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(installed / file)) << file;
    }
    EXPECT_EQ(package->startMenuEntries().size(), 1u);
    EXPECT_NE(package->systemPath(work.path).find("C:\\Program Files\\Kinfolio\\"),
              std::string::npos);

    // The programs run by name, from a folder of the user's, as the PATH finds them.
    const ShellRun version = package->run(work.path, "cmd /c kinfolio.exe --version");
    EXPECT_EQ(version.status, 0) << version.output;
    const ShellRun linuxVersion =
        runShellCommand(shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio") + " --version");
    EXPECT_EQ(withoutCarriageReturns(version.output), linuxVersion.output);

    std::vector<std::string> notInstalled;
    const std::string database = work.file("sample");
    ASSERT_NO_FATAL_FAILURE(importSampleDatabase(database));
    if (fs::exists(installed / "kinfolio-export.exe")) {
        const ShellRun exported =
            package->run(work.path, "cmd /c kinfolio-export.exe sample family.ged");
        EXPECT_EQ(exported.status, 0) << exported.output;
        const ShellRun linux = runShellCommand(
            shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export") + " " +
            shellQuoted(database) + " " + shellQuoted(work.file("linux.ged")));
        ASSERT_EQ(linux.status, 0) << linux.output;
        EXPECT_EQ(readFileBytes(work.file("family.ged")), readFileBytes(work.file("linux.ged")));
    } else {
        notInstalled.push_back("kinfolio-export.exe");
    }
    if (fs::exists(installed / "kinfolio-import.exe")) {
        const ShellRun imported = package->run(
            work.path, "cmd /c kinfolio-import.exe " +
                           shellQuoted(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged") +
                           " imported");
        EXPECT_EQ(imported.status, 0) << imported.output;
        for (const char* file : {"INDIV2.DAT", "MARR2.DAT", "NAME2.DAT", "NOTES2.DAT"}) {
            EXPECT_EQ(readFileBytes(work.file(std::string("imported/") + file)),
                      readFileBytes(database + "/" + file))
                << file;
        }
    } else {
        notInstalled.push_back("kinfolio-import.exe");
    }

    const ShellRun uninstall =
        package->run(work.path, "msiexec /x " + shellQuoted(package->installer) + " /qn");
    ASSERT_EQ(uninstall.status, 0) << uninstall.output;
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_TRUE(package->startMenuEntries().empty());
    // wine's installer leaves the separator it put before the folder; Windows removes it too.
    const std::string pathAfter = package->systemPath(work.path);
    EXPECT_TRUE(pathAfter == pathBefore || pathAfter == pathBefore + ";") << pathAfter;
    // An empty element of the PATH stops wine's search for a program there: the prefix gets
    // back the PATH it had, for the next run.
    package->setSystemPath(work.path, pathBefore);
    EXPECT_NE(package->run(work.path, "reg query 'HKLM\\Software\\Kinfolio'").status, 0);

    if (!notInstalled.empty()) {
        std::string missing;
        for (const std::string& program : notInstalled) {
            missing += (missing.empty() ? "" : ", ") + program;
        }
        GTEST_SKIP() << "the Windows build has no " << missing
                     << ": the install, the rest of the programs and the uninstall were checked";
    }
}

}  // namespace
}  // namespace kinfolio
