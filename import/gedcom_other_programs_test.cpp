// GEDCOM files that other programs wrote, imported and compared person by person with what
// Gramps itself reads from the same files; and the bundled sample judged valid by Gramps and
// Gedcom.pm.

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/code_page_437.h"
#include "db/database_counts.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"
#include "db/name_store.h"
#include "gedcom/gedcom_date.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/gramps_tree.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

const std::string grampsSample = "/usr/share/doc/gramps/example/gedcom/sample.ged";
const std::string royalFile = "/usr/share/doc/libgedcom-perl/examples/royal.ged";

// A difference between Gramps' reading and the database that the database format forces.
struct ExpectedDifference {
    const char* kind;
    std::string gramps;    // the text Gramps has
    std::string database;  // the text the database has instead
};

// Listed one by one: every difference the comparison meets must be here, and every entry here
// must be met.
const std::vector<ExpectedDifference> expectedDifferences = {
    // Code page 437 has no ø: it is written as o.
    {"code page 437", "Rønne, , Bornholm, Denmark", "Ronne, , Bornholm, Denmark"},
    // The name store keeps one spelling of the texts that differ only in the case of a to z:
    // the first one given.
    {"name store", "a3b3 c3d3", "A3B3 C3D3"},
    {"name store", "a4b4c4d4", "A4B4C4D4"},
    // A range has no packed date: the middle year, about.
    {"date forms", "BET 1899 AND 1905", "ABT 1902"},
    {"date forms", "BET 1794 AND 1796", "ABT 1795"},
};

// Gramps keeps a date in the form "Tuesday, 9th November 1841" as text only; the database holds
// it as the date it names.
std::optional<std::string> weekdayDate(const std::string& gramps) {
    static const std::regex form(
        R"((Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), (\d+)(st|nd|rd|th) )"
        R"(([A-Z][a-z][a-z])[a-z]* (\d{4}))");
    std::smatch match;
    if (!std::regex_match(gramps, match, form)) {
        return std::nullopt;
    }
    std::string month = match[4];
    for (char& letter : month) {
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    }
    return std::string(match[2]) + " " + month + " " + std::string(match[5]);
}

// What the database says of one person, in the terms of the Gramps reading.
struct StoredPerson {
    std::string given, surname, gender;
    GrampsEvent birth, death;
    std::string father, mother;
    std::vector<std::string> spouses;
};

std::string placeText(const std::string& dir, const PlaceRefs& levels) {
    std::vector<std::string> parts;
    for (NameRef level : levels) {
        parts.push_back(level == 0 ? "" : cp437ToUtf8(nameText(dir, level)));
    }
    while (!parts.empty() && parts.back().empty()) {
        parts.pop_back();
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : ", ") + parts[i];
    }
    return text;
}

// A Gramps place title with its levels set apart the way the database joins them: a title of
// fewer than four levels has its last in the country's place, its first in the city's, and the
// one between of three in the state's (Gramps keeps the title as the file gives it).
std::string canonicalPlace(const std::string& title) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t comma; (comma = title.find(',', start)) != std::string::npos; start = comma + 1) {
        parts.push_back(title.substr(start, comma - start));
    }
    parts.push_back(title.substr(start));
    for (std::string& part : parts) {
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
    }
    if (parts.size() == 1 && !parts[0].empty()) {
        parts = {"", "", "", parts[0]};
    } else if (parts.size() == 2) {
        parts = {parts[0], "", "", parts[1]};
    } else if (parts.size() == 3) {
        parts = {parts[0], "", parts[1], parts[2]};
    }
    while (!parts.empty() && parts.back().empty()) {
        parts.pop_back();
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : ", ") + parts[i];
    }
    return text;
}

std::string dateText(const PackedDate& date) {
    return date == PackedDate{} ? "" : gedcomDateText(date);
}

// The Gramps id of a RIN: Gramps numbers @I12@ as I0012; a renumbered individual keeps its old
// cross-reference as its ID.
std::string grampsId(const std::string& dir, int32_t rin) {
    if (rin == 0) {
        return "";
    }
    IndividualRecord record = readIndividual(dir, rin);
    std::string id(record.idText.begin(), record.idText.end());
    id.erase(id.find_last_not_of('\0') + 1);
    const long number = id.size() > 1 && id[0] == 'I' ? std::stol(id.substr(1)) : rin;
    char text[16];
    std::snprintf(text, sizeof text, "I%04ld", number);
    return text;
}

std::map<std::string, StoredPerson> storedPeople(const std::string& dir) {
    std::map<std::string, StoredPerson> people;
    const DatabaseCounts counts = readDatabaseCounts(dir);
    for (int32_t rin = 1; rin <= counts.individualCount; ++rin) {
        IndividualRecord record = readIndividual(dir, rin);
        if (record.sex == 'D') {
            continue;
        }
        StoredPerson person;
        for (NameRef part : {record.given1, record.given2, record.given3}) {
            if (part != 0) {
                person.given +=
                    (person.given.empty() ? "" : " ") + cp437ToUtf8(nameText(dir, part));
            }
        }
        person.surname = record.surname == 0 ? "" : cp437ToUtf8(nameText(dir, record.surname));
        person.gender = std::string(1, record.sex);
        person.birth = {dateText(record.birthDate), placeText(dir, record.birthPlace)};
        person.death = {dateText(record.deathDate), placeText(dir, record.deathPlace)};
        MarriageRecord marriage;
        if (record.parentsMarriage != 0) {
            marriage = readMarriage(dir, record.parentsMarriage);
            person.father = grampsId(dir, marriage.husband);
            person.mother = grampsId(dir, marriage.wife);
        }
        for (int16_t number = record.ownMarriage; number != 0;) {
            marriage = readMarriage(dir, number);
            const bool husband = marriage.husband == rin;
            person.spouses.push_back(grampsId(dir, husband ? marriage.wife : marriage.husband));
            number = husband ? marriage.husbandNextMarriage : marriage.wifeNextMarriage;
        }
        people[grampsId(dir, rin)] = person;
    }
    return people;
}

struct Comparison {
    std::vector<std::string> unexpected;
    std::set<size_t> met;  // indexes of expectedDifferences
    size_t weekdayDates = 0;

    void field(const std::string& who, const std::string& what, const std::string& gramps,
               const std::string& stored) {
        if (gramps == stored) {
            return;
        }
        for (size_t i = 0; i < expectedDifferences.size(); ++i) {
            if (expectedDifferences[i].gramps == gramps &&
                expectedDifferences[i].database == stored) {
                met.insert(i);
                return;
            }
        }
        if (weekdayDate(gramps) == stored) {
            ++weekdayDates;
            return;
        }
        unexpected.push_back(who + " " + what + ": Gramps \"" + gramps + "\", database \"" +
                             stored + "\"");
    }
};

struct FileCase {
    const char* what;
    std::string path;  // the file, or the file a copy is made of
    enum class Copy { none, utf16, carriageReturns } copy;
    int people, families;
    size_t weekdayDates;              // Gramps' text dates the database reads as dates
    std::vector<size_t> differences;  // the expected differences this file shows
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.what;
}

class OtherProgramsFile : public ::testing::TestWithParam<FileCase> {};

// The file as the case wants it: the installed file (gzipped in some packagings), or a copy in
// UTF-16 or with CR line ends made from it.
std::string fileFor(const FileCase& c, const TemporaryDirectory& directory) {
    std::string path = c.path;
    if (!std::filesystem::exists(path) && std::filesystem::exists(path + ".gz")) {
        path = directory.file("unpacked.ged");
        runShellCommand("gzip -dc " + shellQuoted(c.path + ".gz") + " >" + shellQuoted(path));
    }
    if (c.copy == FileCase::Copy::none) {
        return path;
    }
    std::string bytes = readFileBytes(path);
    std::string copy;
    if (c.copy == FileCase::Copy::utf16) {
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(bytes);
        copy = "\xFF\xFE";
        for (int32_t i = 0; i < text.length(); ++i) {
            copy += static_cast<char>(text.charAt(i) & 0xFF);
            copy += static_cast<char>(text.charAt(i) >> 8);
        }
    } else {
        for (char byte : bytes) {
            if (byte != '\r') {
                copy += byte == '\n' ? '\r' : byte;
            }
        }
    }
    const std::string copyPath = directory.file("copy.ged");
    writeFileBytes(copyPath, copy);
    return copyPath;
}

TEST_P(OtherProgramsFile, ImportsAsGrampsReadsIt) {
    const FileCase& c = GetParam();
    const TemporaryDirectory directory;
    const std::string file = fileFor(c, directory);
    ASSERT_TRUE(std::filesystem::exists(file))
        << file << " is not installed (scripts/install-deps.sh)";

    const ShellRun imported =
        runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " + shellQuoted(file) +
                        " " + shellQuoted(directory.file("db")));
    EXPECT_TRUE(imported.status == 0 || imported.status == 1) << imported.output;
    const GrampsReading gramps = readWithGramps(file);
    ASSERT_EQ(gramps.failure, "");
    const GrampsTree tree = readGrampsTree(gramps.xml);
    EXPECT_EQ(tree.people.size(), static_cast<size_t>(c.people));
    EXPECT_EQ(tree.families, static_cast<size_t>(c.families));

    const std::string dir = directory.file("db") + "/";
    const DatabaseCounts counts = readDatabaseCounts(dir);
    EXPECT_EQ(counts.marriageCount, c.families);
    const std::map<std::string, StoredPerson> stored = storedPeople(dir);
    EXPECT_EQ(stored.size(), static_cast<size_t>(c.people));

    Comparison comparison;
    for (const auto& [id, person] : tree.people) {
        const auto found = stored.find(id);
        if (found == stored.end()) {
            comparison.unexpected.push_back(id + " is not in the database");
            continue;
        }
        const StoredPerson& ours = found->second;
        comparison.field(id, "given names", person.given, ours.given);
        comparison.field(id, "surname", person.surname, ours.surname);
        comparison.field(id, "sex", person.gender, ours.gender);
        comparison.field(id, "birth date", person.birth.date, ours.birth.date);
        comparison.field(id, "birth place", canonicalPlace(person.birth.place), ours.birth.place);
        comparison.field(id, "death date", person.death.date, ours.death.date);
        comparison.field(id, "death place", canonicalPlace(person.death.place), ours.death.place);
        comparison.field(id, "father", person.father, ours.father);
        comparison.field(id, "mother", person.mother, ours.mother);
        std::vector<std::string> grampsSpouses = person.spouses;
        std::vector<std::string> ourSpouses = ours.spouses;
        std::sort(grampsSpouses.begin(), grampsSpouses.end());
        std::sort(ourSpouses.begin(), ourSpouses.end());
        comparison.field(id, "spouses", ::testing::PrintToString(grampsSpouses),
                         ::testing::PrintToString(ourSpouses));
    }
    EXPECT_EQ(comparison.unexpected, std::vector<std::string>{});
    EXPECT_EQ(std::vector<size_t>(comparison.met.begin(), comparison.met.end()), c.differences);
    EXPECT_EQ(comparison.weekdayDates, c.weekdayDates);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OtherProgramsFile,
    ::testing::Values(
        FileCase{"GrampsSample", grampsSample, FileCase::Copy::none, 42, 15, 0, {0, 3, 4}},
        FileCase{"GrampsSampleInUtf16", grampsSample, FileCase::Copy::utf16, 42, 15, 0, {0, 3, 4}},
        FileCase{"RoyalFromPaf22", royalFile, FileCase::Copy::none, 93, 47, 61, {1, 2}},
        FileCase{"RoyalWithCarriageReturns",
                 royalFile,
                 FileCase::Copy::carriageReturns,
                 93,
                 47,
                 61,
                 {1, 2}}),
    [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.what); });

// The bundled sample is GEDCOM 5.5.1 by other programs' standards: links both ways and a
// submitter.
TEST(BundledSample, GrampsAndGedcomPmFindNoFault) {
    // Judged in a copy: Gedcom.pm leaves an index file beside the file it reads.
    const TemporaryDirectory directory;
    const std::string sample = directory.file("family.ged");
    writeFileBytes(sample, readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged"));
    const GrampsReading gramps = readWithGramps(sample);
    ASSERT_EQ(gramps.failure, "");
    EXPECT_TRUE(gramps.noErrors) << gramps.report;
    EXPECT_EQ(gramps.people, 48);
    EXPECT_EQ(gramps.families, 17);
    const GedcomPmVerdict gedcomPm = validateWithGedcomPm(sample);
    ASSERT_EQ(gedcomPm.failure, "");
    EXPECT_TRUE(gedcomPm.valid) << gedcomPm.report;
}

}  // namespace
}  // namespace kinfolio
