#include "import/gedcom7_reading.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "gedcom/gedcom_date.h"
#include "gedcom/gedcom_lines.h"
#include "import/gedcom_records.h"

namespace kinfolio {

namespace {

// A pointer of 7.0: "@" and a name without "@" or blanks and "@"; a text that begins with "@" is
// written "@@..." there.
bool isPointer(std::string_view value) {
    return value.size() >= 3 && value.front() == '@' && value.back() == '@' && value[1] != '@' &&
           value.substr(1, value.size() - 2).find_first_of("@ ") == std::string_view::npos;
}

// A value with its "@" as 5.5.1 writes them: a pointer as it is, every "@" of a text doubled.
std::string as551Value(std::string_view value) {
    if (isPointer(value)) {
        return std::string(value);
    }
    std::string result;
    result.reserve(value.size() + 2);
    if (value.starts_with("@@")) {
        value.remove_prefix(1);  // the escape; the "@" after it is the text's own
    }
    for (const char c : value) {
        result += c;
        if (c == '@') {
            result += '@';
        }
    }
    return result;
}

// The 7.0 calendar words of a date as the 5.5.1 escapes, the epoch BCE as B.C.; the escape of a
// date with a qualifier stands before the qualifier, where the date reader takes it.
std::string as551Date(std::string_view value) {
    constexpr std::array<std::string_view, 5> qualifiers = {"BEF ", "AFT ", "ABT ", "CAL ", "EST "};
    for (const std::string_view qualifier : qualifiers) {
        if (value.starts_with(qualifier) && value.find(" AND ") == std::string_view::npos) {
            std::string moved = as551Date(value.substr(qualifier.size()));
            if (moved.starts_with("@#D")) {
                const size_t end = moved.find("@ ", 3);
                if (end != std::string::npos) {
                    return moved.substr(0, end + 2) + std::string(qualifier) +
                           moved.substr(end + 2);
                }
            }
            return std::string(qualifier) + moved;
        }
    }
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> words = {{
        {"JULIAN", "@#DJULIAN@"},
        {"GREGORIAN", "@#DGREGORIAN@"},
        {"HEBREW", "@#DHEBREW@"},
        {"FRENCH_R", "@#DFRENCH R@"},
        {"BCE", "B.C."},
    }};
    std::string result;
    for (size_t start = 0; start <= value.size();) {
        const size_t end = std::min(value.find(' ', start), value.size());
        std::string_view word = value.substr(start, end - start);
        for (const auto& [seven, fiveFive] : words) {
            if (word == seven) {
                word = fiveFive;
            }
        }
        result += word;
        if (end < value.size()) {
            result += ' ';
        }
        start = end + 1;
    }
    return result;
}

// A line of the file with its parts of its own, to be changed into its 5.5.1 form.
struct SevenLine {
    int number = 0;
    int level = 0;
    std::string xref, tag, value;
};

std::string lineText(const SevenLine& line) {
    std::string text = std::to_string(line.level) + " ";
    if (!line.xref.empty()) {
        text += line.xref + " ";
    }
    text += line.tag;
    if (!line.value.empty()) {
        text += " " + line.value;
    }
    return text;
}

// The text being made, each line on its number in the file.
struct Translation {
    ImportRun& run;
    std::string text;
    int written = 0;  // the lines of text so far

    void emit(int number, std::string_view line) {
        if (number - 1 > written) {
            text.append(static_cast<size_t>(number - 1 - written), '\n');
            written = number - 1;
        }
        text += line;
        text += '\n';
        ++written;
    }
    void emit(const SevenLine& line) { emit(line.number, lineText(line)); }
};

// A line of 7.0 in its 5.5.1 form, the value still as 7.0 writes it.
void renameTag(SevenLine& line) {
    if (line.tag == "SNOTE") {
        line.tag = "NOTE";
    }
}

// A DATE, AGE or REFN and the lines below it: the forms above that take two lines into one.
void emitGroup(Translation& out, std::vector<SevenLine>& group) {
    SevenLine& head = group.front();
    const auto child = [&](std::string_view tag) -> SevenLine* {
        for (size_t i = 1; i < group.size(); ++i) {
            if (group[i].level == head.level + 1 && group[i].tag == tag) {
                return &group[i];
            }
        }
        return nullptr;
    };
    SevenLine* taken = nullptr;  // the line taken into the head
    if (head.tag == "DATE") {
        head.value = as551Date(head.value);
        if (SevenLine* phrase = child("PHRASE")) {
            taken = phrase;
            const std::string words = trimGedcomBlanks(phrase->value);
            if (parseGedcomDate(words) || trimGedcomBlanks(head.value).empty()) {
                head.value = parseGedcomDate(words) ? words : "(" + words + ")";
            } else if (!words.empty()) {
                addImportWarning(out.run, "phrase", phrase->number,
                                 "the date phrase \"" + words +
                                     "\" is not stored (a database holds only the date)");
            }
        }
    } else if (head.tag == "AGE") {
        SevenLine* phrase = child("PHRASE");
        if (phrase != nullptr && parseAgeAtDeath(phrase->value)) {
            head.value = trimGedcomBlanks(phrase->value);
            taken = phrase;
        }
    } else if (head.tag == "REFN") {
        SevenLine* type = child("TYPE");
        if (type != nullptr && trimGedcomBlanks(type->value) == "RIN") {
            head.tag = "RIN";
            taken = type;
        }
    }
    for (SevenLine& line : group) {
        if (&line == taken) {
            continue;
        }
        if (&line != &head || head.tag != "DATE") {  // a date holds no "@" but its escapes
            line.value = as551Value(line.value);
        }
        out.emit(line);
    }
}

// One line as its own record, to be kept with the lines below it.
std::optional<SevenLine> splitLine(const GedcomRawLine& raw, std::string& error) {
    GedcomLine line;
    if (!splitGedcomLine(raw, line, error)) {
        return std::nullopt;
    }
    return SevenLine{line.number, line.level, std::string(line.xref), std::string(line.tag),
                     std::string(line.value)};
}

}  // namespace

bool isGedcom7(std::string_view utf8) {
    GedcomLineReader lines(utf8);
    std::string error;
    bool inGedc = false;
    for (int count = 0; const std::optional<GedcomRawLine> raw = lines.next(); ++count) {
        const std::optional<SevenLine> line = splitLine(*raw, error);
        if (!line || (line->level == 0 && count != 0)) {
            return false;
        }
        if (line->level == 1) {
            inGedc = line->tag == "GEDC";
        }
        if (inGedc && line->level == 2 && line->tag == "VERS") {
            const std::string version = trimGedcomBlanks(line->value);
            return version == "7" || version.starts_with("7.");
        }
    }
    return false;
}

std::string gedcom7AsGedcom551(std::string_view utf8, ImportRun& run) {
    Translation out{run, {}, 0};
    out.text.reserve(utf8.size() + utf8.size() / 8);
    GedcomLineReader lines(utf8);
    std::vector<SevenLine> group;    // a DATE, AGE or REFN and the lines below it
    std::optional<int> passedBelow;  // the level of a @VOID@ line whose lines are passed over
    std::string error;
    while (const std::optional<GedcomRawLine> raw = lines.next()) {
        std::optional<SevenLine> line = splitLine(*raw, error);
        if (!line) {
            if (!group.empty()) {
                emitGroup(out, group);
                group.clear();
            }
            out.emit(raw->number, raw->text);  // told by the reader of the lines
            continue;
        }
        if (passedBelow && line->level > *passedBelow) {
            continue;
        }
        passedBelow.reset();
        if (!group.empty() && line->level > group.front().level) {
            group.push_back(std::move(*line));
            continue;
        }
        if (!group.empty()) {
            emitGroup(out, group);
            group.clear();
        }
        renameTag(*line);
        if (line->level == 0 && line->xref.empty() &&
            (line->tag == "INDI" || line->tag == "FAM" || line->tag == "NOTE")) {
            // 7.0 allows a record no line points to without a cross-reference; it is numbered
            // like one whose cross-reference is no number, and too long to become an ID.
            line->xref = "@NO_CROSS_REFERENCE_LINE_" + std::to_string(line->number) + "@";
        }
        if (trimGedcomBlanks(line->value) == "@VOID@") {
            passedBelow = line->level;
            continue;
        }
        if (line->level > 0 && (line->tag == "DATE" || line->tag == "AGE" || line->tag == "REFN")) {
            group.push_back(std::move(*line));
            continue;
        }
        line->value = as551Value(line->value);
        out.emit(*line);
    }
    if (!group.empty()) {
        emitGroup(out, group);
    }
    return std::move(out.text);
}

}  // namespace kinfolio
