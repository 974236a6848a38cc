#pragma once
// The character set of an imported family file, and its bytes as UTF-8 text.
//
// The file says its set in the header (1 CHAR ...); the bytes have the last word:
//   a byte order mark          UTF-8 (EF BB BF), UTF-16 little-endian (FF FE) or big-endian
//                              (FE FF); UTF-16 without a mark is known by its first "0"
//   only bytes below 128       ASCII, whatever CHAR says (every set here agrees on them)
//   well-formed UTF-8          UTF-8, also when CHAR names another set
//   other bytes                the set CHAR names: ANSEL, IBMPC (code page 437) or ANSI
//                              (Windows-1252); when CHAR names none of them, or the bytes do not
//                              fit the one it names while another fits them better, the set whose
//                              characters make the most Latin letters of the bytes
// Bytes in a form that is not read give no text but a refusal that says what they are: UTF-32
// (with or without its mark), a UTF-16 mark before 8-bit text, EBCDIC.
// ANSEL places its combining marks before the letter they belong to; they are put after it and
// the pair composed into the precomposed letter (e and a combining acute accent become é).

#include <cstddef>
#include <string>
#include <string_view>

namespace kinfolio {

enum class GedcomCharset { utf8, utf16LittleEndian, utf16BigEndian, ansel, ibmPc, ansi, ascii };

struct GedcomText {
    // The text, without a byte order mark; empty when the bytes are the text already (asGiven).
    std::string utf8;
    // The bytes given are UTF-8 or ASCII, so the text is they themselves from textStart on (past a
    // byte order mark) and is not copied: a large file is not held twice.
    bool asGiven = false;
    size_t textStart = 0;
    GedcomCharset charset = GedcomCharset::utf8;
    std::string declared;    // the CHAR value of the header as written; empty when there is none
    bool overruled = false;  // CHAR names a set the bytes are not in
    bool unknownDeclared = false;  // CHAR names a set that is not read (EBCDIC, MACINTOSH, ...)
    std::string refusal;           // when not empty, the bytes are not read, and this says why
    size_t undefinedBytes = 0;     // bytes with no character in the set, read as U+FFFD
    size_t strayMarks = 0;         // ANSEL combining marks with no letter after them, dropped
};

// The name of a set as messages give it: "UTF-8", "UTF-16LE", "ANSEL", "IBMPC", ...
std::string_view gedcomCharsetName(GedcomCharset charset);

GedcomText decodeGedcomBytes(std::string_view bytes);

// The UTF-8 text of the decoded bytes: utf8, or the part of the bytes themselves that asGiven
// names. The bytes are those given to decodeGedcomBytes, and must live as long as the text is used.
std::string_view decodedText(const GedcomText& decoded, std::string_view bytes);

}  // namespace kinfolio
