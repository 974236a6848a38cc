// What a database has no field for, counted by kinfolio-import in its summary, against what
// Gramps reads from the same files: the Gramps example tree (as Gramps exports it), the small
// Gramps sample and royal.ged (PAF 2.2's own export). Every kind of Gramps object that a
// database cannot hold must be in the summary, with Gramps' count.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/gedcom_judges.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

constexpr const char* grampsExample = "/usr/share/doc/gramps/example/gramps/example.gramps";
const std::string grampsSample = "/usr/share/doc/gramps/example/gedcom/sample.ged";
const std::string royalFile = "/usr/share/doc/libgedcom-perl/examples/royal.ged";

// The Gramps event types the database stores as fields: they are not in the summary.
const std::set<std::string> storedEventTypes = {"Birth",  "Christening", "Death",
                                                "Burial", "Marriage",    "Nobility Title"};

// The kind of the summary for a Gramps event type whose name is not the kind's own ("Residence"
// is counted as "residences", one of them as "residence"); an EVEN of a type Gramps does not know
// keeps the type's name ("LVG events"), and an underscore tag its tag ("_PRIM lines").
struct SummaryKind {
    std::string many, one;
};
const std::map<std::string, SummaryKind> kindOfEventType = {
    {"Adopted", {"adoptions", "adoption"}},        {"Residence", {"residences", "residence"}},
    {"Baptism", {"baptisms", "baptism"}},          {"Occupation", {"occupations", "occupation"}},
    {"Education", {"educations", "education"}},    {"Census", {"censuses", "census"}},
    {"Engagement", {"engagements", "engagement"}}, {"Divorce", {"divorces", "divorce"}},
    {"Degree", {"_DEG lines", "_DEG line"}},       {"_PRIM", {"_PRIM lines", "_PRIM line"}},
    {"Immi", {"Immi events", "Immi event"}},       {"LVG", {"LVG events", "LVG event"}},
};

// The counts of the summary lines "not stored as fields, kept in notes: 2,837 citations, ..."
// and "not kept: 3 repositories, ...", added by kind.
std::map<std::string, long> summaryCounts(const std::string& output) {
    std::map<std::string, long> counts;
    static const std::regex line(R"((kept in notes|dropped|not kept): ([^\n]*))");
    static const std::regex item(R"(([0-9][0-9,]*[0-9]|[0-9]) ([^,]+))");
    for (auto at = std::sregex_iterator(output.begin(), output.end(), line);
         at != std::sregex_iterator(); ++at) {
        const std::string list = (*at)[2];
        for (auto part = std::sregex_iterator(list.begin(), list.end(), item);
             part != std::sregex_iterator(); ++part) {
            std::string digits = (*part)[1];
            std::erase(digits, ',');
            counts[(*part)[2]] += std::stol(digits);
        }
    }
    return counts;
}

// The events of a Gramps XML tree by type.
std::map<std::string, long> grampsEventTypes(const std::string& xml) {
    std::map<std::string, long> types;
    static const std::regex event(R"(<event handle=[^>]*>\s*<type>([^<]*)</type>)");
    for (auto at = std::sregex_iterator(xml.begin(), xml.end(), event);
         at != std::sregex_iterator(); ++at) {
        ++types[(*at)[1]];
    }
    return types;
}

struct FileCase {
    const char* name;
    std::string path;  // empty: the Gramps example tree, exported as GEDCOM by Gramps
    // Gramps makes a Divorce event of each DIV, also of DIV N, which says the couple did not
    // divorce: the importer keeps only the divorces.
    long notDivorced = 0;
};

void PrintTo(const FileCase& file, std::ostream* out) {
    *out << file.name;
}

class NotStoredKinds : public ::testing::TestWithParam<FileCase> {};

TEST_P(NotStoredKinds, EveryGrampsObjectTheDatabaseCannotHoldIsCountedAsGrampsCountsIt) {
    const FileCase& file = GetParam();
    const TemporaryDirectory work;
    std::string gedcom = file.path;
    if (gedcom.empty()) {
        ASSERT_TRUE(std::filesystem::exists(grampsExample))
            << grampsExample << " is missing: scripts/install-deps.sh installs gramps";
        gedcom = work.file("example.ged");
        const ShellRun exported = runShellCommand(
            "HOME=" + shellQuoted(work.path) + " GRAMPSHOME=" + shellQuoted(work.path) +
            " LANG=C.UTF-8 gramps -y -C example -i " + shellQuoted(grampsExample) + " -e " +
            shellQuoted(gedcom) + " </dev/null");
        ASSERT_TRUE(std::filesystem::exists(gedcom)) << exported.output;
    }
    ASSERT_TRUE(std::filesystem::exists(gedcom)) << gedcom << " is missing";
    const GrampsReading gramps = readWithGramps(gedcom);
    ASSERT_TRUE(gramps.failure.empty()) << gramps.failure;

    const std::string database = work.file("db");
    std::filesystem::create_directory(database);
    const ShellRun imported =
        runShellCommand(shellQuoted(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import") + " " +
                        shellQuoted(gedcom) + " " + shellQuoted(database));
    ASSERT_LE(imported.status, 1) << imported.output;
    std::map<std::string, long> ours = summaryCounts(imported.output);

    // A kind may be in both lines, kept in notes and not kept: one count of 1, one of more.
    std::vector<std::pair<SummaryKind, long>> expected;
    const auto expect = [&](const SummaryKind& kind, long count) {
        if (count > 0) {
            expected.emplace_back(kind, count);
        }
    };
    expect({"sources", "source"}, countOccurrences(gramps.xml, "<source "));
    expect({"citations", "citation"}, countOccurrences(gramps.xml, "<citation "));
    expect({"repositories", "repository"}, countOccurrences(gramps.xml, "<repository "));
    expect({"media", "media"}, countOccurrences(gramps.xml, "<object "));
    for (const auto& [type, count] : grampsEventTypes(gramps.xml)) {
        if (storedEventTypes.contains(type)) {
            continue;
        }
        const auto kind = kindOfEventType.find(type);
        ASSERT_NE(kind, kindOfEventType.end())
            << "Gramps reads " << count << " events of the type " << type
            << "; give the kind the summary counts them as\n"
            << imported.output;
        expect(kind->second, count - (type == "Divorce" ? file.notDivorced : 0));
    }
    for (const auto& [kind, count] : expected) {
        EXPECT_EQ(ours[kind.many] + (kind.one == kind.many ? 0 : ours[kind.one]), count)
            << kind.many << "\n"
            << imported.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, NotStoredKinds,
                         ::testing::Values(FileCase{"GrampsExample", "", 0},
                                           FileCase{"GrampsSample", grampsSample, 0},
                                           FileCase{"RoyalFromPaf22", royalFile, 6}),
                         [](const ::testing::TestParamInfo<FileCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace kinfolio
