#pragma once
// Unicode text brought into code page 437 with as little loss as the code page allows: every
// character it holds is stored as its byte, whatever script it belongs to (é, ü, ß, Å, and the
// Greek α, Σ, π of the code page), and only the ones it lacks are written as their nearest Latin
// letters (ø as o, Ł as L, Œ as OE, λ as l, a Cyrillic word in Latin letters).
//
// The nearest letters are those of ICU's "Any-Latin; Latin-ASCII" transliteration (kept in the
// tables of base/unicode_tables.h, so every build gives the same bytes), applied to each run of
// characters the code page lacks, as a whole: the characters of the code page around a run stay
// as they are, whatever it becomes ("Θεσσαλονίκη" keeps its "Θεσσα"). What has no form in the code
// page even as its nearest letters (€, ™, the ʿ that the Arabic ain becomes) is written as "?",
// and named. Every change is given back, so the caller can say what was changed; nothing is
// replaced silently.

#include <string>
#include <string_view>
#include <vector>

namespace kinfolio {

// One run of characters that code page 437 lacks, and what was written for it. Both are UTF-8;
// the replacement holds only characters of the code page ("?" where nothing fitted).
struct Cp437Replacement {
    std::string original;
    std::string replacement;
    size_t characters = 0;  // the number of characters of the run
    // The characters written as "?", in order: a character of the run that has no nearest
    // letters, or a letter of its transliteration that the code page lacks (U+02BF for ain). A
    // "?" that is the nearest letter itself (of a fullwidth question mark) is not among them.
    std::u32string unwritten;
};

struct Cp437Text {
    std::string bytes;  // code page 437
    std::vector<Cp437Replacement> replacements;
};

// The text, UTF-8 composed to its precomposed letters first (e followed by a combining acute
// accent is é), as code page 437 bytes. Bytes below 32 stay as they are; malformed UTF-8 bytes
// are taken as Latin-1 letters.
Cp437Text transliterateToCp437(std::string_view utf8);

// The bytes transliterateToCp437 gives for a plain text, appended to bytes: a text whose
// characters all lie below U+0300 and are in the code page, as most names and places of a family
// file are. Below U+0300 no character decomposes into others that compose differently, and none
// combines with the one before it, so such a text is its own composed form, every character keeps
// its byte and nothing is replaced. False, with bytes left as they were, for any other text.
bool appendPlainCp437(std::string& bytes, std::string_view utf8);

}  // namespace kinfolio
