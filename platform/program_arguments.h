#pragma once
// The command line of a program, in UTF-8 as every text of the programs is. On POSIX systems
// these are the arguments main was given. On Windows main's arguments are in the ANSI code page,
// which loses every letter outside it (家谱, or Généalogie where the code page is not Western);
// there they are read again from the wide command line (GetCommandLineW, CommandLineToArgvW)
// and turned into UTF-8, so that a folder or file of any name can be named. On Windows the
// standard streams are also put into binary mode, so that they carry the bytes the program
// writes, as on POSIX systems, and a drive that is not ready fails the call that asks for it
// rather than waiting at a system dialog.

#include <string>
#include <vector>

namespace kinfolio {

class ProgramArguments {
  public:
    ProgramArguments(int argc, char** argv);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // As main's: the program's name first, then the words, then a null pointer. They live as
    // long as this object.
    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    void pointAtWords();  // once the words are taken

    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

}  // namespace kinfolio
