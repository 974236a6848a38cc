// The way back: a database exported by kinfolio-export and imported again by the importer is the
// same database. Every individual stands at its RIN and every marriage at its number, deleted
// RINs are deleted again, the bytes kept under underscore tags are back, and the worksheet of
// every RIN (file form, with notes) is byte for byte the one of the original. On the sample, and
// on a generated database of 32,767 individuals, whose export Gramps and Gedcom.pm judge too
// (GedcomLarge: a CTest test of its own, with more time than the others).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "base/program_error.h"
#include "db/database.h"
#include "db/database_counts.h"
#include "db/name_store.h"
#include "export/gedcom_export.h"
#include "import/gedcom_import.h"
#include "report/file_target.h"
#include "tests/support/gedcom_judges.h"
#include "tests/support/generated_database.h"
#include "tests/support/test_database.h"
#include "tests/support/test_people.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {

void PrintTo(const ImportWarning& warning, std::ostream* os) {
    *os << warning.kind << ": " << warning.text;
}

namespace {

// The record with the parts that depend on where the writer put names and notes taken out.
IndividualRecord withoutStoreRefs(IndividualRecord record) {
    record.surname = record.given1 = record.given2 = record.given3 = record.title = 0;
    record.birthPlace = record.christeningPlace = record.deathPlace = record.burialPlace = {};
    record.notesRef = 0;
    return record;
}

MarriageRecord withoutStoreRefs(MarriageRecord record) {
    record.marriagePlace = {};
    return record;
}

// The worksheet of a RIN as the output file would hold it, with notes.
std::string worksheetBytes(const Database& database, int32_t rin) {
    std::string bytes;
    FileTarget target(bytes);
    try {
        writeWorksheet(worksheet_fixtures::worksheetRequest(database, rin, true), target);
    } catch (const ProgramError& error) {
        bytes += "<" + std::string(error.what()) + ">";
    }
    return bytes;
}

// The RINs whose worksheets differ between the two databases. Each worksheet stands alone, so a
// few threads share the RINs; the files are read from memory.
std::vector<int32_t> differentWorksheets(const std::string& original, const std::string& rebuilt,
                                         const std::vector<int32_t>& rins) {
    const Database before = loadDatabase(original);
    const Database after = loadDatabase(rebuilt);
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<char> differs(rins.size(), 0);
    std::vector<std::thread> workers;
    for (size_t first = 0; first < threads; ++first) {
        workers.emplace_back([&, first] {
            for (size_t i = first; i < rins.size(); i += threads) {
                differs[i] = worksheetBytes(before, rins[i]) != worksheetBytes(after, rins[i]);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<int32_t> different;
    for (size_t i = 0; i < rins.size(); ++i) {
        if (differs[i]) {
            different.push_back(rins[i]);
        }
    }
    return different;
}

// What the references of a record lead to, which the worksheet does not show apart: each name
// part and place level as its text, and whether a place level is set at all.
std::vector<std::string> storeTexts(const Database& database, const IndividualRecord& record) {
    std::vector<std::string> texts;
    for (NameRef ref :
         {record.surname, record.given1, record.given2, record.given3, record.title}) {
        texts.push_back(nameText(database, ref));
    }
    for (const Event event : allEvents) {
        for (NameRef ref : eventPlace(record, event)) {
            texts.push_back(ref == 0 ? "(none)" : "\"" + nameText(database, ref) + "\"");
        }
    }
    return texts;
}

std::vector<std::string> storeTexts(const Database& database, const MarriageRecord& record) {
    std::vector<std::string> texts;
    for (NameRef ref : record.marriagePlace) {
        texts.push_back(ref == 0 ? "(none)" : "\"" + nameText(database, ref) + "\"");
    }
    return texts;
}

// Record 1 of INDIV2.DAT, MARR2.DAT and NAME2.DAT.
std::vector<std::vector<uint8_t>> headerBytes(const DatabaseImage& image) {
    const auto first = [](const std::vector<uint8_t>& file, int length) {
        return std::vector<uint8_t>(
            file.begin(), file.begin() + std::min<std::ptrdiff_t>(length, std::ssize(file)));
    };
    return {first(image.individuals, individualRecordLength),
            first(image.marriages, marriageRecordLength), first(image.names, nameNodeLength)};
}

void expectSameDatabase(const TestDatabase& original, const std::string& exported) {
    const GedcomImport imported = importGedcom(exported);
    ASSERT_EQ(imported.errors, std::vector<std::string>{});
    EXPECT_EQ(imported.warnings, std::vector<ImportWarning>{});
    const TestDatabase rebuilt(imported.database);

    const DatabaseCounts counts = readDatabaseCounts(original.databaseDir);
    const DatabaseCounts rebuiltCounts = readDatabaseCounts(rebuilt.databaseDir);
    ASSERT_EQ(rebuiltCounts.individualCount, counts.individualCount);
    ASSERT_EQ(rebuiltCounts.marriageCount, counts.marriageCount);
    const DatabaseImage& before = original.image;
    const DatabaseImage& after = rebuilt.image;
    EXPECT_EQ(headerBytes(after), headerBytes(before));
    const Database beforeTexts = loadDatabase(original.databaseDir);
    const Database afterTexts = loadDatabase(rebuilt.databaseDir);
    std::vector<int32_t> rins;
    for (int32_t rin = 1; rin <= counts.individualCount; ++rin) {
        const IndividualRecord record = imageIndividual(before, rin);
        EXPECT_EQ(withoutStoreRefs(imageIndividual(after, rin)), withoutStoreRefs(record))
            << "RIN " << rin;
        if (record.sex != 'D') {
            EXPECT_EQ(storeTexts(afterTexts, imageIndividual(after, rin)),
                      storeTexts(beforeTexts, record))
                << "RIN " << rin;
            rins.push_back(rin);
        }
    }
    for (int32_t number = 1; number <= counts.marriageCount; ++number) {
        EXPECT_EQ(withoutStoreRefs(imageMarriage(after, number)),
                  withoutStoreRefs(imageMarriage(before, number)))
            << "marriage " << number;
        EXPECT_EQ(storeTexts(afterTexts, imageMarriage(after, number)),
                  storeTexts(beforeTexts, imageMarriage(before, number)))
            << "marriage " << number;
    }
    const std::vector<int32_t> different =
        differentWorksheets(original.databaseDir, rebuilt.databaseDir, rins);
    EXPECT_EQ(different, std::vector<int32_t>{}) << "of " << rins.size() << " worksheets";
    if (!different.empty()) {
        EXPECT_EQ(worksheetBytes(rebuilt.databaseDir, different[0]),
                  worksheetBytes(original.databaseDir, different[0]));
    }
}

// The database exported by kinfolio-export (--exact unless told) into a file of its own.
struct ExportedFile {
    explicit ExportedFile(const TestDatabase& database, const std::string& option = "--exact")
        : path(directory.file("export.ged")) {
        run = runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-export " + option +
                              " " + shellQuoted(database.directory.path) + " " + shellQuoted(path));
        text = readFileBytes(path);
    }
    TemporaryDirectory directory;
    std::string path;
    ShellRun run;
    std::string text;
};

// The formats of an exact file: the options of kinfolio-export, and the version for the
// function.
const struct ExactFormat {
    const char* options;
    GedcomVersion version;
} exactFormats[] = {{"--exact", GedcomVersion::v551}, {"--exact --gedcom 7", GedcomVersion::v70}};

TEST(GedcomRoundTrip, TheSampleComesBackWorksheetForWorksheet) {
    const GedcomImport sample =
        importGedcom(readFileBytes(std::string(KINFOLIO_SOURCE_DIR) + "/sample/family.ged"));
    ASSERT_EQ(sample.errors, std::vector<std::string>{});
    const TestDatabase original(sample.database);
    for (const ExactFormat& format : exactFormats) {
        SCOPED_TRACE(format.options);
        const ExportedFile exported(original, format.options);
        ASSERT_EQ(exported.run.status, 0) << exported.run.output;
        expectSameDatabase(original, exported.text);
    }
}

// Texts the standard lines cannot carry byte for byte. Each row adds a couple and their child
// holding the case to a database of the writer (and may patch its bytes where the writer has no
// form for the case); the export of that database imported again must give every worksheet back.
struct TextCase {
    const char* name;
    std::function<void(PersonEntry& husband, PersonEntry& wife, PersonEntry& child,
                       FamilyEntry& family)>
        change;
    std::function<void(DatabaseImage&)> patch;
};

void addCouple(FamilyDatabase& database, const TextCase& row) {
    const auto person = [](const char* surname, const char* given, char sex) {
        PersonEntry entry;
        entry.surname = surname;
        entry.given1 = given;
        entry.sex = sex;
        return entry;
    };
    PersonEntry husband = person("Smith", "John", 'M');
    husband.birth = {testDate(3, 4, 1850), {"Salem", "Essex", "Massachusetts", ""}};
    husband.notes = std::string("Farmer") + '\x01' + "Deacon";
    PersonEntry wife = person("Brown", "Mary", 'F');
    PersonEntry child = person("Smith", "Anne", 'F');
    child.birth.place = {"Salem", "", "", ""};
    FamilyEntry family;
    family.date = testDate(1, 5, 1875);
    family.place = {"Boston", "", "Massachusetts", ""};
    const auto first = static_cast<int32_t>(database.people.size()) + 1;
    family.husband = first;
    family.wife = first + 1;
    family.children = {first + 2};
    row.change(husband, wife, child, family);
    database.people.insert(database.people.end(), {husband, wife, child});
    database.families.push_back(family);
}

// The bytes of a name node's rightLink: an 18th byte of its text when the high byte is 0.
void runIntoRightLink(DatabaseImage& image, const std::string& text, uint8_t byte) {
    const NameRef ref = image.nameRefs.at(text);
    image.names[static_cast<size_t>(ref) * nameNodeLength + name_node_field::rightLink] = byte;
    image.names[static_cast<size_t>(ref) * nameNodeLength + name_node_field::rightLink + 1] = 0;
}

const std::vector<TextCase>& textCases() {
    using P = PersonEntry;
    using F = FamilyEntry;
    static const std::vector<TextCase> cases = {
        {"a given name that holds a blank",
         [](P& h, P& w, P&, F&) {
             h.given1 = "Mary Ann";
             h.given2 = "Lou";
             w.given2 = "Jo Beth";
         },
         {}},
        {"an empty given name before a later one",
         [](P& h, P& w, P& c, F&) {
             h.given1 = "";
             h.given2 = "Henry";
             w.given2 = "";
             w.given3 = "Rose";
             c.given1 = "";
             c.given3 = "Kate";
         },
         {}},
        {"leading blanks in names and places",
         [](P& h, P& w, P& c, F& f) {
             h.given1 = " John";
             h.surname = "  Smith";
             h.title = " Jr";
             w.given2 = " Ann";
             h.birth.place = {" Salem", "Essex", "  Mass", ""};
             c.birth.place[0] = " Salem";
             f.place[2] = " Massachusetts";
         },
         {}},
        {"commas inside a place level",
         [](P& h, P&, P& c, F& f) {
             h.birth.place = {"Salem, Essex", "", "Mass,", ""};
             c.birth.place = {",Salem", "", "", ""};
             f.place = {"Boston, MA", "Suffolk", "", ""};
         },
         {}},
        {"a place reference whose text is empty",
         [](P& h, P&, P& c, F& f) {
             h.birth.place = {"Salem", " ", "Essex", ""};
             h.death.place = {"Lynn", "", "", "  "};
             c.birth.place = {" ", "", "", ""};
             f.place = {"", "", " ", ""};
         },
         {}},
        {"control bytes in names, places and notes",
         [](P& h, P& w, P& c, F& f) {
             h.given1 = "Jo\x02hn";
             h.surname = "Sm\x1Fith";
             h.title = "\x10";
             w.given1 = "\x07";
             h.birth.place = {"Sa\tlem", "\x1B", "", ""};
             c.birth.place[0] = "\x0D\x0A";
             f.place[0] = "Bo\x03ston";
             h.notes = std::string("Line") + '\x02' + "one" + '\x01' + "\x1B[2J" + '\x01' + "\x7F" +
                       '\x01' + '\x01';
             w.notes = std::string(1, '\x01') + '\x1A';
         },
         {}},
        {"note lines that begin with blanks, and a line of blanks only",
         [](P& h, P& w, P&, F&) {
             h.notes =
                 std::string(" indented") + '\x01' + "  two" + '\x01' + "   " + '\x01' + "end";
             w.notes = "  @at";
         },
         {}},
        {"IDs with blanks at their ends or zero bytes inside",
         [](P& h, P& w, P& c, F&) {
             h.idText = "AB  ";
             w.idText = " 12";
             c.idText = std::string("A\0B\0\0C", 6);
         },
         {}},
        {"slashes in names",
         [](P& h, P& w, P&, F&) {
             h.surname = "Smith/Jones";
             w.given1 = "A/B";
         },
         {}},
        {"18-byte name texts that run into the next link",
         [](P& h, P&, P& c, F& f) {
             h.surname = "Abcdefghijklmnopq";
             c.birth.place[0] = "Rstuvwxyzabcdefgh";
             f.place[1] = "Zyxwvutsrqponmlkj";
         },
         [](DatabaseImage& image) {
             runIntoRightLink(image, "Abcdefghijklmnopq", 'r');
             runIntoRightLink(image, "Rstuvwxyzabcdefgh", 'i');
             runIntoRightLink(image, "Zyxwvutsrqponmlkj", 'k');
         }},
        {"header bytes and deleted records",
         [](P&, P&, P& c, F& f) {
             c.sex = 'D';  // out of the family: a deleted record no chain leads to
             f.children.clear();
             c.birth.date = testDate(9, 9, 1901);
             c.idText = "GONE";
             c.unread[1] = {{1, 2, 3}, 0x0405};
         },
         [](DatabaseImage& image) {
             for (std::vector<uint8_t>* file : {&image.individuals, &image.marriages}) {
                 const std::string count = std::to_string(headerCount(
                     std::string_view(reinterpret_cast<const char*>(file->data()), 11)));
                 const std::string digits = std::string(10 - count.size(), '0') + count;
                 std::copy(digits.begin(), digits.end(), file->begin() + 1);
                 (*file)[0] = 'P';
                 (*file)[15] = 0xA5;
                 file->at(27) = 'Z';
             }
             std::copy_n("\x07\x00Unknown", 9, image.names.begin());
         }},
    };
    return cases;
}

DatabaseImage textCaseImage(const std::vector<TextCase>& rows) {
    FamilyDatabase database;
    for (const TextCase& row : rows) {
        addCouple(database, row);
    }
    DatabaseImage image = buildDatabaseImage(database);
    for (const TextCase& row : rows) {
        if (row.patch) {
            row.patch(image);
        }
    }
    return image;
}

TEST(GedcomRoundTrip, TextsComeBackByteForByte) {
    for (const TextCase& row : textCases()) {
        SCOPED_TRACE(row.name);
        const TestDatabase original(textCaseImage({row}));
        for (const ExactFormat& format : exactFormats) {
            SCOPED_TRACE(format.options);
            expectSameDatabase(original, exportGedcom(loadDatabase(original.databaseDir),
                                                      ExportKind::exact, format.version)
                                             .text);
        }
    }
}

// Every byte the worksheet shows as a letter or sign goes out as its character of the program's
// table and comes back as the same byte, in a given name, a place level and a note, through both
// kinds of export. The control glyphs (bytes 1 to 31) come back only from an exact file, which
// keeps them under its tags; a file for other programs also cannot give back "/" in a name or ","
// in a place level, which NAME and PLAC take as separators.
TEST(GedcomRoundTrip, EveryShownByteComesBackAsItself) {
    const struct {
        ExportKind kind;
        int firstByte;
        std::string notInName, notInPlace;
    } kinds[] = {{ExportKind::exact, 1, "", ""}, {ExportKind::otherPrograms, 0x21, "/", ","}};
    for (const auto& each : kinds) {
        SCOPED_TRACE(each.kind == ExportKind::exact ? "exact" : "other programs");
        FamilyDatabase database;
        for (int byte = each.firstByte; byte <= 0xFE; ++byte) {
            const char c = static_cast<char>(byte);
            PersonEntry person = testPerson(
                each.notInName.find(c) == std::string::npos ? std::string{'A', c, 'z'} : "Az",
                "Smith");
            person.birth.place[0] =
                each.notInPlace.find(c) == std::string::npos ? std::string{'P', c, 'q'} : "Pq";
            person.notes = std::string{'N', c, 'n'};
            database.people.push_back(person);
        }
        // RIN n holds the byte firstByte + n - 1.
        const TestDatabase original(database);
        expectSameDatabase(original,
                           exportGedcom(loadDatabase(original.databaseDir), each.kind).text);
    }
}

// The standard lines of those cases stay what other programs read without an error.
TEST(GedcomRoundTrip, GrampsAndGedcomPmReadTheTextCases) {
    const TestDatabase original(textCaseImage(textCases()));
    const ExportedFile exported(original);
    ASSERT_EQ(exported.run.status, 0) << exported.run.output;
    const GrampsReading reading = readWithGramps(exported.path);
    ASSERT_EQ(reading.failure, "");
    EXPECT_TRUE(reading.noErrors) << reading.report.substr(0, 4000);
    EXPECT_EQ(reading.people, countOccurrences(exported.text, " INDI\n"));
    EXPECT_EQ(reading.families, countOccurrences(exported.text, " FAM\n"));
    const GedcomPmVerdict verdict = validateWithGedcomPm(exported.path);
    ASSERT_EQ(verdict.failure, "");
    EXPECT_TRUE(verdict.valid) << verdict.report.substr(0, 4000);
}

// And so do their 7.0 lines, in both kinds, for the GEDCOM 7 checker: no error, and no warning
// but those of our declared tags in the exact kind.
TEST(GedcomRoundTrip, TheGedcom7CheckerReadsTheTextCases) {
    if (const std::string missing = gedcom7CheckerMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const TestDatabase original(textCaseImage(textCases()));
    for (const std::string options : {"--gedcom 7", "--exact --gedcom 7"}) {
        SCOPED_TRACE(options);
        const ExportedFile exported(original, options);
        ASSERT_EQ(exported.run.status, 0) << exported.run.output;
        const Gedcom7Verdict verdict = checkGedcom7(exported.path);
        ASSERT_EQ(verdict.failure, "");
        EXPECT_EQ(verdict.errorCount, 0) << verdict.report.substr(0, 4000);
        EXPECT_EQ(warningsBesideOurExtensions(verdict), std::vector<std::string>{});
        EXPECT_EQ(verdict.warningCount != 0, options.starts_with("--exact"));
    }
}

// The generated database of 32,767 individuals and its exports, made once for the suite: the
// exact ones (5.5.1 and 7.0) for the round trip, the one for other programs for Gramps and
// Gedcom.pm, which take minutes over it, so they start at once and read while the round trip
// runs; the 7.0 one for other programs for the GEDCOM 7 checker.
class GedcomLarge : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        database = std::make_unique<TestDatabase>(generatedFamilyDatabase(32767));
        exported = std::make_unique<ExportedFile>(*database);
        exported7 = std::make_unique<ExportedFile>(*database, exactFormats[1].options);
        forOthers = std::make_unique<ExportedFile>(*database, "");
        forOthers7 = std::make_unique<ExportedFile>(*database, "--gedcom 7");
        gramps = std::async(std::launch::async, readWithGramps, forOthers->path);
        gedcomPm = std::async(std::launch::async, validateWithGedcomPm, forOthers->path);
    }
    static void TearDownTestSuite() {
        if (gramps.valid()) {
            gramps.wait();
        }
        if (gedcomPm.valid()) {
            gedcomPm.wait();
        }
        exported.reset();
        exported7.reset();
        forOthers.reset();
        forOthers7.reset();
        database.reset();
    }
    void SetUp() override {
        for (const ExportedFile* file : {&*exported, &*exported7, &*forOthers, &*forOthers7}) {
            ASSERT_EQ(file->run.status, 0) << file->run.output;
        }
    }

    static std::unique_ptr<TestDatabase> database;
    static std::unique_ptr<ExportedFile> exported;
    static std::unique_ptr<ExportedFile> exported7;
    static std::unique_ptr<ExportedFile> forOthers;
    static std::unique_ptr<ExportedFile> forOthers7;
    static std::future<GrampsReading> gramps;
    static std::future<GedcomPmVerdict> gedcomPm;
};

std::unique_ptr<TestDatabase> GedcomLarge::database;
std::unique_ptr<ExportedFile> GedcomLarge::exported;
std::unique_ptr<ExportedFile> GedcomLarge::exported7;
std::unique_ptr<ExportedFile> GedcomLarge::forOthers;
std::unique_ptr<ExportedFile> GedcomLarge::forOthers7;
std::future<GrampsReading> GedcomLarge::gramps;
std::future<GedcomPmVerdict> GedcomLarge::gedcomPm;

TEST_F(GedcomLarge, EveryWorksheetComesBack) {
    for (const ExportedFile* file : {&*exported, &*exported7}) {
        SCOPED_TRACE(file == &*exported ? "GEDCOM 5.5.1" : "GEDCOM 7.0");
        expectSameDatabase(*database, file->text);
    }
}

// A file handed over to the import, which gives back its memory as the lines are read (and that
// of the 5.5.1 text a 7.0 file is read through), makes the same database as one only lent to it.
TEST_F(GedcomLarge, AFileHandedOverImportsAsOneLent) {
    for (const ExportedFile* file : {&*exported, &*exported7}) {
        SCOPED_TRACE(file == &*exported ? "GEDCOM 5.5.1" : "GEDCOM 7.0");
        const GedcomImport lent = importGedcom(std::string_view(file->text));
        const GedcomImport handedOver = importGedcom(std::string(file->text));
        ASSERT_EQ(handedOver.errors, lent.errors);
        EXPECT_EQ(handedOver.warnings, lent.warnings);
        const DatabaseImage lentImage = buildDatabaseImage(lent.database);
        const DatabaseImage handedOverImage = buildDatabaseImage(handedOver.database);
        EXPECT_TRUE(handedOverImage.individuals == lentImage.individuals);
        EXPECT_TRUE(handedOverImage.marriages == lentImage.marriages);
        EXPECT_TRUE(handedOverImage.names == lentImage.names);
        EXPECT_TRUE(handedOverImage.notes == lentImage.notes);
    }
}

// Once, on the file for other programs: the exact one holds the same standard lines.
TEST_F(GedcomLarge, TheGedcom7CheckerFindsNothingWrong) {
    const Gedcom7Verdict verdict = checkGedcom7(forOthers7->path);
    if (!verdict.missing.empty()) {
        GTEST_SKIP() << verdict.missing;
    }
    ASSERT_EQ(verdict.failure, "");
    EXPECT_EQ(verdict.errorCount + verdict.warningCount, 0) << verdict.report.substr(0, 4000);
}

TEST_F(GedcomLarge, GrampsAndGedcomPmReadItWithoutAnError) {
    const GrampsReading reading = gramps.get();
    ASSERT_EQ(reading.failure, "");
    EXPECT_TRUE(reading.noErrors) << reading.report.substr(0, 4000);
    EXPECT_EQ(reading.people, countOccurrences(forOthers->text, " INDI\n"));
    EXPECT_EQ(reading.families, countOccurrences(forOthers->text, " FAM\n"));
    EXPECT_EQ(static_cast<int>(reading.dateTexts.size()) + reading.dateValues,
              countOccurrences(forOthers->text, "\n2 DATE "));
    for (const std::string& date : reading.dateTexts) {
        ASSERT_TRUE(date.starts_with("(") && date.ends_with(")")) << date;
    }
    EXPECT_EQ(grampsJunk(reading.xml), std::vector<std::string>{});
    const GedcomPmVerdict verdict = gedcomPm.get();
    ASSERT_EQ(verdict.failure, "");
    EXPECT_TRUE(verdict.valid) << verdict.report.substr(0, 4000);
}

}  // namespace
}  // namespace kinfolio
