/*
 * Exercises the output file functions and StagedFile against the real file system, in scratch
 * directories and on kernel files. Plain output goes through openOutputFile, writeOutputFile and
 * closeOutputFile, which share one OutputFile whose handle is null while nothing is open. Failures
 * are read through errorCodeOf, which yields the raised code, or nullopt when nothing was raised.
 * The StagedFile tests check the other way of writing: bytes gather under a temporary name and
 * reach the final name only at commit.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/program_error.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

TEST(OutputFile, WritesEveryByteAsItIsAndEmptiesAnOldFile) {
    TemporaryDirectory dir;
    const std::string path = dir.file("PRINT.DAT");
    writeFileBytes(path, "an older and much longer content than what follows");
    std::string bytes;
    // All 256 values are written, line feeds, carriage returns and NUL among them, so a stream
    // that translates line ends or stops at a NUL would fail the comparison.
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    OutputFile file;
    openOutputFile(file, path);
    writeOutputFile(file, bytes);
    writeOutputFile(file, "\r\n");
    closeOutputFile(file);
    EXPECT_EQ(file.handle, nullptr);
    EXPECT_EQ(readFileBytes(path), bytes + "\r\n");
    closeOutputFile(file);  // closing again does nothing
}

// The last guard of the database: a protected file reached under another name, by a link or a
// second hard link, is closed untouched.
// A file left open is closed when its OutputFile goes: the bytes stay, the descriptor is freed.
TEST(OutputFile, FileLeftOpenIsClosedWithItsBytesAtTheEndOfScope) {
    const TemporaryDirectory dir;
    int descriptor = -1;
    {
        OutputFile file;
        openOutputFile(file, dir.file("LEFT.DAT"));
        writeOutputFile(file, "kept\r\n");
        // Taken while the file is open, because the handle goes with the scope and only the number
        // is left to ask about.
        descriptor = ::fileno(file.handle);
        ASSERT_NE(::fcntl(descriptor, F_GETFD), -1);
    }
    // Checked before anything else is opened: the system hands out the lowest free descriptor, so
    // reading the file first could bring the same number back to life.
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1) << "the file is still open";
    EXPECT_EQ(readFileBytes(dir.file("LEFT.DAT")), "kept\r\n");
}

TEST(OutputFile, ProtectedFileIsRefusedWithoutLosingAByte) {
    TemporaryDirectory dir;
    const std::string database = dir.file("INDIV2.DAT");
    writeFileBytes(database, "the database");
    std::filesystem::create_symlink(database, dir.file(".sheet"));
    std::filesystem::create_hard_link(database, dir.file("sheet.txt"));
    // Spelled in lower case while the file on disk is in upper case, so the guard has to find it
    // regardless of case.
    const std::vector<std::string> protectedNames = {dir.file("indiv2.dat")};
    // Three ways to the same file: a symbolic link that has to be followed, a hard link that only
    // device and inode give away, and the file's own name.
    for (const char* name : {".sheet", "sheet.txt", "INDIV2.DAT"}) {
        SCOPED_TRACE(name);
        OutputFile file;
        EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, dir.file(name), protectedNames); }),
                  ErrorCode::permissionDenied);
        EXPECT_EQ(file.handle, nullptr);
        // The refusal alone proves too little: an open that emptied the file first would raise the
        // same code after the bytes were lost.
        EXPECT_EQ(readFileBytes(database), "the database");
    }
    // Another name in the same folder still opens, so the guard refuses the file and not its whole
    // folder.
    OutputFile other;
    openOutputFile(other, dir.file("PRINT.DAT"), protectedNames);
    closeOutputFile(other);
}

TEST(OutputFile, DosNameWithDriveBackslashesAndOtherCaseFindsTheDirectory) {
    TemporaryDirectory dir;
    std::filesystem::create_directory(dir.file("reports"));
    OutputFile file;
    // The drive is dropped, the backslash separates, and REPORTS is matched to the existing
    // directory reports, while the new file keeps the case it was given.
    openOutputFile(file, "C:" + dir.file("REPORTS\\Print.dat"));
    writeOutputFile(file, "line\r\n");
    closeOutputFile(file);
    EXPECT_EQ(readFileBytes(dir.file("reports/Print.dat")), "line\r\n");
}

struct OpenFailure {
    const char* name;
    std::string fileName;  // joined to a scratch directory that holds the directory "sub"
    ErrorCode code;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class OutputFileOpenFailure : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OutputFileOpenFailure, RaisesItsCode) {
    const OpenFailure& c = GetParam();
    TemporaryDirectory dir;
    std::filesystem::create_directory(dir.file("sub"));
    // The empty name is passed as it is; joined to the scratch directory it would no longer be
    // empty and would test something else.
    const std::string name = c.fileName.empty() ? std::string() : dir.file(c.fileName);
    OutputFile file;
    EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, name); }), c.code);
    EXPECT_EQ(file.handle, nullptr);
}

// The directory "sub" exists, so opening it to write fails with EISDIR, which has no case of its
// own in openFailureCode and falls to pathFileAccess.
INSTANTIATE_TEST_SUITE_P(
    Open, OutputFileOpenFailure,
    ::testing::Values(
        OpenFailure{"MissingDirectory", "nowhere\\PRINT.DAT", ErrorCode::pathNotFound},
        OpenFailure{"EmptyName", "", ErrorCode::badFileName},
        OpenFailure{"NameEndingInASeparator", "sub\\", ErrorCode::badFileName},
        OpenFailure{"WildcardInTheName", "PRINT*.DAT", ErrorCode::badFileName},
        OpenFailure{"ControlCharacterInTheName", "PR\x07NT.DAT", ErrorCode::badFileName},
        OpenFailure{"NameOfADirectory", "sub", ErrorCode::pathFileAccess}),
    [](const ::testing::TestParamInfo<OpenFailure>& param) {
        // Used as the suffix of the test's name, so each name must be unique and made of letters
        // and digits only.
        return std::string(param.param.name);
    });

TEST(OutputFile, NoPermissionRaises70) {
    OutputFile file;
    if (::geteuid() == 0) {
        // Directory permissions do not stop root; a kernel file that refuses writers does.
        const std::string refusing = "/sys/kernel/notes";
        if (!std::filesystem::exists(refusing)) {
            GTEST_SKIP() << "running as root without " << refusing;
        }
        EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, refusing); }),
                  ErrorCode::permissionDenied);
        return;
    }
    TemporaryDirectory dir;
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    // Mode 0500 lets the owner enter and list the folder but not create in it, so the open fails
    // with EACCES.
    EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, locked + "/PRINT.DAT"); }),
              ErrorCode::permissionDenied);
    ::chmod(locked.c_str(), 0700);
}

TEST(OutputFile, FullDiskRaises61AtTheWriteThatMeetsIt) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "this system has no /dev/full";
    }
    OutputFile file;
    // Opening succeeds because only ordinary files are emptied; the device reports a full disk
    // first when it is written to.
    openOutputFile(file, "/dev/full");
    // These eleven bytes would fit in a stdio buffer, so the error can appear here only if the
    // write reaches the system before it returns.
    EXPECT_EQ(errorCodeOf([&] { writeOutputFile(file, "Worksheet\r\n"); }), ErrorCode::diskFull);
    // The failure has been raised once already; closing must not raise it again and must still
    // clear the handle.
    EXPECT_EQ(errorCodeOf([&] { closeOutputFile(file); }), std::nullopt);
    EXPECT_EQ(file.handle, nullptr);
}

TEST(OutputFile, MisuseRaisesInternalCodes) {
    TemporaryDirectory dir;
    OutputFile file;
    EXPECT_EQ(errorCodeOf([&] { writeOutputFile(file, "x"); }), ErrorCode::badFileNameOrNumber);
    openOutputFile(file, dir.file("A.TXT"));
    // A second open on an OutputFile in use is refused, since replacing the handle would lose the
    // stream to A.TXT.
    EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, dir.file("B.TXT")); }),
              ErrorCode::fileAlreadyOpen);
    closeOutputFile(file);
}

TEST(OutputFile, NamedPipeWithoutAReaderIsRefusedInsteadOfWaiting) {
    TemporaryDirectory dir;
    const std::string pipe = dir.file("PIPE");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    OutputFile file;
    // Opening a pipe for writing without waiting fails with ENXIO when nobody reads it, and
    // openFailureCode turns that into pathFileAccess.
    EXPECT_EQ(errorCodeOf([&] { openOutputFile(file, pipe); }), ErrorCode::pathFileAccess);
}

// Bytes of several of the staged file's buffers, in pieces of odd lengths, every byte value.
std::string manyBuffersOfBytes() {
    std::string bytes;
    for (size_t i = 0; bytes.size() < (size_t{7} << 19); ++i) {
        // The i / 4099 term shifts the pattern as it goes; without it the bytes would repeat every
        // 256, and swapped or repeated blocks could pass unnoticed.
        bytes += static_cast<char>((i * 131 + i / 4099) & 0xFF);
    }
    return bytes;
}

void writeInPieces(StagedFile& file, std::string_view bytes) {
    // The lengths run 1, 4, 13, 40, 121 and so on, and stay between 1 and 9973, so the loop always
    // advances. The step uses the old length before the next is computed, and substr cuts the last
    // piece to what is left.
    for (size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 9973 + 1) {
        file.write(bytes.substr(at, piece));
    }
}

TEST(StagedFile, FileOfManyBuffersHasEveryByteInOrderUnderItsFinalNameOnly) {
    TemporaryDirectory dir;
    const std::string bytes = manyBuffersOfBytes();
    {
        StagedFile file(dir.file("all.txt"), {});
        writeInPieces(file, bytes);
        EXPECT_FALSE(std::filesystem::exists(dir.file("all.txt")));
        file.commit();
    }
    EXPECT_EQ(readFileBytes(dir.file("all.txt")), bytes);
    {
        // Never committed, so its destructor has to remove the temporary file.
        StagedFile unfinished(dir.file("none.txt"), {});
        writeInPieces(unfinished, bytes);
    }
    std::vector<std::string> left;
    // The whole directory is listed because a leftover temporary file has a random suffix and
    // could not be looked up by name.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"all.txt"});
}

// A write of a full buffer that fails (here: past the largest file the process may write) is
// raised by that write or by commit, and leaves nothing under the final name.
TEST(StagedFile, FailedWriteOfAFullBufferIsRaisedAndLeavesNoFile) {
    TemporaryDirectory dir;
    const std::string path = dir.file("big.txt");
    // The limit is set in a child process, since a lowered hard limit cannot be raised again
    // without privilege and would stay for the tests that follow.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 1,572,864 bytes, less than half of the 3,670,016 to be written, so the limit is met
        // midway. With SIGXFSZ ignored, the write fails with EFBIG instead of the signal ending
        // the child.
        const rlimit limit{size_t{3} << 19, size_t{3} << 19};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports the code as its exit status, 0 meaning no error. The StagedFile is
        // destroyed as the exception leaves the lambda, so its cleanup has run before _exit, which
        // runs no destructors.
        const std::optional<ErrorCode> code = errorCodeOf([&] {
            StagedFile file(path, {});
            writeInPieces(file, manyBuffersOfBytes());
            file.commit();
        });
        ::_exit(code ? errorNumber(*code) : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), errorNumber(ErrorCode::deviceIo));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

}  // namespace
}  // namespace kinfolio
