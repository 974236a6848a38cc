#pragma once
// DOS-style names on this system.
//
// The program joins the database folder and a file name exactly as the DOS program did
// ("A:INDIV2.DAT", "C:\PAF\DATA\INDIV2.DAT"); this layer turns such a name into a path here:
//   - "\" and "/" both separate directories;
//   - a drive prefix "X:" is dropped: "A:NAME" names NAME in the current directory, "A:\DIR"
//     names /DIR;
//   - a name part that does not exist as written is matched without regard to case (data copied
//     from DOS disks comes in upper or lower case);
//   - the name is code page 437, as typed at the prompts; the path here is UTF-8, so an accented
//     directory name is found as it is typed;
//   - a name may begin with a folder given as a path here (hostFolderName: a folder named on a
//     command line), whose letters are taken as they are, so that a folder named "家谱" is found;
//     only what follows it is code page 437.

#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

// The name of the folder at a path of this system (UTF-8, as a command line gives it), in front of
// which a file's DOS name is joined ("\\INDIV2.DAT"). Separators, a drive and case are read as in
// any DOS name; only the letters are not code page 437. An empty path stays empty (the current
// directory).
std::string hostFolderName(std::string_view path);

// The name as the program's screen shows it, in code page 437: the letters of a folder given as
// a path here that the code page has, the others as "?".
std::string shownName(std::string_view dosName);

// The name's text in UTF-8, for a message: the folder given as a path here as it is, the rest
// converted from code page 437.
std::string utf8Name(std::string_view dosName);

// The path on this system for a DOS-style name. Parts that exist in no case are kept as written.
std::string hostPath(std::string_view dosName);

// Every entry of the name's folder whose name is the name's last part in some case, as paths
// here, sorted: none, one, or more when the folder holds the same name in several cases (which a
// reader could not choose between).
std::vector<std::string> caseVariants(std::string_view dosName);

// True when an ordinary file or a directory matches the name, as the DOS directory search finds
// it: "*" and "?" match in the last part, without regard to case; dot files count as hidden and
// do not match. A name that cannot be searched gives false.
bool directoryEntryExists(std::string_view dosName);

// True when the path of the name holds an entry of any kind, hidden or not, a link that leads
// nowhere included: whatever a write under this name would replace or follow.
bool entryExists(std::string_view dosName);

}  // namespace kinfolio
