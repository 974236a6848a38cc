#include <windows.h>
// shellapi.h needs windows.h before it.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/program_arguments.h"

namespace kinfolio {

namespace {

std::string utf8Of(const wchar_t* wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) {
        return {};
    }
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();  // the terminating zero
    return utf8;
}

}  // namespace

ProgramArguments::ProgramArguments(int argc, char** argv) {
    // The standard streams take the bytes as the program writes them, as on POSIX systems: no
    // CR is put before each LF (output files and pipes get the Linux build's bytes).
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A drive with no disk in it (A:) fails the call that asks for it, which the program then
    // names, instead of stopping the program at a system dialog that waits for a disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr && count == argc) {
        for (int i = 0; i < count; ++i) {
            words_.push_back(utf8Of(wide[i]));
        }
    } else {
        // Not the command line main was given (never so for a program started as usual): its
        // own arguments are kept.
        for (int i = 0; i < argc; ++i) {
            words_.emplace_back(argv[i]);
        }
    }
    if (wide != nullptr) {
        LocalFree(wide);
    }
    pointAtWords();
}

}  // namespace kinfolio
