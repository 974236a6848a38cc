// Opening the output file on Windows: by volume serial number and file index, neither a link
// nor another spelling of a name can lead the write into a file of the database.

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/protected_files.h"
#include "platform/windows_files.h"

namespace kinfolio {

namespace {

// True when the open file is one of the named ones (wide names).
bool isProtectedFile(HANDLE opened, const std::vector<std::wstring>& protectedNames) {
    for (const std::wstring& name : protectedNames) {
        const HANDLE other = openForIdentity(name);
        if (other == INVALID_HANDLE_VALUE) {
            continue;
        }
        const bool same = sameFileIdentity(opened, other);
        CloseHandle(other);
        if (same) {
            return true;
        }
    }
    return false;
}

// Empties a file on a disk; a device (NUL, a printer port) has nothing to empty.
bool emptyFile(HANDLE opened) {
    if (GetFileType(opened) != FILE_TYPE_DISK) {
        return true;
    }
    LARGE_INTEGER start{};
    return SetFilePointerEx(opened, start, nullptr, FILE_BEGIN) != 0 && SetEndOfFile(opened) != 0;
}

[[noreturn]] void refuse(HANDLE opened, ErrorCode code, std::string_view dosName) {
    CloseHandle(opened);
    raiseError(code, hostPath(dosName));
}

}  // namespace

std::FILE* openOutputStream(std::string_view dosName, std::span<const std::string> protectedNames) {
    const std::wstring name = wideName(dosName);
    // Refused before anything is made: a file of a database's name in its folder would be taken
    // for the database's own even when there was none before.
    if (leadsToProtectedFile(hostPath(dosName), protectedNames)) {
        raiseError(ErrorCode::permissionDenied, hostPath(dosName));
    }
    // Opened without emptying, so that a protected file is found before anything of it is lost.
    const HANDLE opened = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            raiseError(ErrorCode::pathFileAccess, hostPath(dosName));
        }
        const ErrorCode code = openFailureCode(error);
        raiseError(code == ErrorCode::fileNotFound ? ErrorCode::pathNotFound : code,
                   hostPath(dosName));
    }
    std::vector<std::wstring> protectedWideNames;
    for (const std::string& protectedName : protectedNames) {
        protectedWideNames.push_back(wideName(protectedName));
    }
    if (isProtectedFile(opened, protectedWideNames)) {
        refuse(opened, ErrorCode::permissionDenied, dosName);
    }
    if (!emptyFile(opened)) {
        refuse(opened, openFailureCode(GetLastError()), dosName);
    }
    // The stream owns the handle from here on: fclose closes it.
    const int descriptor =
        _open_osfhandle(reinterpret_cast<intptr_t>(opened), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        refuse(opened, ErrorCode::tooManyFiles, dosName);
    }
    std::FILE* stream = _fdopen(descriptor, "wb");
    if (stream == nullptr) {
        _close(descriptor);
        raiseError(ErrorCode::tooManyFiles, hostPath(dosName));
    }
    return stream;
}

namespace {

// Marks the open file to be removed when its last handle closes, or takes the mark away; false
// when the system refuses.
bool removeWhenClosed(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// The making of one staged file, for the interrupt handler (beginStagedFileMaking).
struct StagedFileMaking {
    StagedFileMaking() { beginStagedFileMaking(); }
    ~StagedFileMaking() { endStagedFileMaking(); }
    StagedFileMaking(const StagedFileMaking&) = delete;
    StagedFileMaking& operator=(const StagedFileMaking&) = delete;
};

}  // namespace

// The staged file is written under a name of its own beside the final one and takes the final
// name with MoveFileExW, which replaces an existing file in one step.
StagedFile::StagedFile(std::string path, const std::vector<std::string>& protectedNames)
    : path_(std::move(path)), target_(writeTarget(path_)), protectedNames_(protectedNames) {
    refuseProtected();
    for (unsigned attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
        const std::string candidate =
            target_ + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        const StagedFileMaking making;
        // Shared for deletion only, so that an interrupt can remove it while it is written.
        const HANDLE staged =
            CreateFileW(widePath(candidate).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (staged != INVALID_HANDLE_VALUE) {
            // Until commit, the system removes the file when the program ends, however it ends.
            removeWhenClosed(staged, true);
            descriptor_ = HandleToLong(staged);
            temporaryPath_ = candidate;
            staged_ = StagedRegistration(temporaryPath_);
        } else if (GetLastError() != ERROR_FILE_EXISTS) {
            const ErrorCode code = openFailureCode(GetLastError());
            if (code == ErrorCode::permissionDenied) {
                const size_t separator = target_.find_last_of("\\/:");
                throw StagedFileError(
                    code, separator == std::string::npos ? "." : target_.substr(0, separator + 1),
                    StagedFailure::folderNotWritable, 0);
            }
            throw StagedFileError(code, path_, StagedFailure::other, 0);
        }
    }
    if (descriptor_ < 0) {
        throw StagedFileError(ErrorCode::pathFileAccess, path_, StagedFailure::other, 0);
    }
}

StagedFile::~StagedFile() {
    if (descriptor_ >= 0) {
        CloseHandle(LongToHandle(descriptor_));
    }
    if (!committed_ && !temporaryPath_.empty()) {
        DeleteFileW(widePath(temporaryPath_).c_str());
    }
    staged_.release();
}

void StagedFile::writeAll(std::string_view bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD length = static_cast<DWORD>(std::min(bytes.size() - done, bufferLimit));
        if (WriteFile(LongToHandle(descriptor_), bytes.data() + done, length, &wrote, nullptr) ==
                0 ||
            wrote == 0) {
            const DWORD error = GetLastError();
            throw StagedFileError(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL
                                      ? ErrorCode::diskFull
                                      : ErrorCode::deviceIo,
                                  path_, StagedFailure::other, 0);
        }
        done += wrote;
    }
}

void StagedFile::commit(Durability durability) {
    flush();
    const HANDLE staged = LongToHandle(descriptor_);
    descriptor_ = -1;
    const bool kept = removeWhenClosed(staged, false);
    const bool synced = kept && (durability == Durability::cached || FlushFileBuffers(staged) != 0);
    if (CloseHandle(staged) == 0 || !synced) {
        throw StagedFileError(ErrorCode::deviceIo, path_, StagedFailure::other, 0);
    }
    refuseProtected();
    if (MoveFileExW(widePath(temporaryPath_).c_str(), widePath(target_).c_str(),
                    MOVEFILE_REPLACE_EXISTING) == 0) {
        throw StagedFileError(openFailureCode(GetLastError()), path_, StagedFailure::other, 0);
    }
    committed_ = true;
    staged_.release();
}

}  // namespace kinfolio
