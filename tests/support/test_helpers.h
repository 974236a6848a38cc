#pragma once
// Small helpers shared by the tests.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/program_error.h"

namespace kinfolio {

// The code of the ProgramError the action raises, 0 when it raises none.
inline int errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramError& error) {
        return error.code;
    }
    return 0;
}

// Runs the action in a child process, as the unprivileged user "nobody" when the tests run as
// the superuser (whom file permissions do not bind), and gives the code of the ProgramError it
// raised: 0 for none, -1 when the child could not be started or could not drop its rights.
// The directories on the way to the files must be open to that user.
inline int errorCodeAsOrdinaryUser(const std::function<void()>& action) {
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(255);
        }
        ::_exit(errorCodeOf(action) & 0x7F);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// The whole content of a file, as bytes; empty when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kinfolio
