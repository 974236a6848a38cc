/*
 * Feeds one-person family files to importGedcom and compares the four place levels of the birth
 * with the levels expected, with and without a place form in the header. Two further tests write
 * the database to disk through TestDatabase and load it again. One looks for the place in the
 * worksheet text; the other exports it both ways and imports the result, so that reading and
 * writing are held to the same level order.
 */
#include "import/place_levels.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "db/database.h"
#include "export/gedcom_export.h"
#include "import/gedcom_import.h"
#include "tests/support/test_database.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using Place = std::array<std::string, 4>;

// A file of one person born at the place, with the header's place form when one is given.
std::string familyFile(const std::string& form, const std::string& place) {
    std::string text = "0 HEAD\n";
    // An empty form leaves out the whole header PLAC, so the import sees a file without a form,
    // not one whose form is empty.
    if (!form.empty()) {
        text += "1 PLAC\n2 FORM " + form + "\n";
    }
    return text + "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 PLAC " + place + "\n0 TRLR\n";
}

// Keeps the order of the warnings and drops their kind, so a row compares the complete list: a
// warning too many fails as much as a missing one.
std::vector<std::string> warningTexts(const GedcomImport& imported) {
    std::vector<std::string> texts;
    for (const ImportWarning& warning : imported.warnings) {
        texts.push_back(warning.text);
    }
    return texts;
}

// Empty levels between commas count. "Great Falls, MT, USA" has three levels, so they go to 0, 2
// and 3 and the county stays empty; "Lynn, , MA," has four and keeps MA as the state. With the
// form "City, State, Country", the two levels of "Great Falls, MT" take the form's first two
// words, 0 and 2, and no country is set.
TEST(PlaceLevels, FewerThanFourLevelsKeepTheLastAsCountryOrFollowTheForm) {
    const std::string unknownForm =
        "line 3: the place form \"Parish, Farm, County\" names levels other than city, county, "
        "state and country (or one twice); places are read with their last level as the country";
    const struct {
        std::string form;
        std::string place;
        Place levels;
        std::vector<std::string> warnings;
    } rows[] = {
        {"", "USA", {"", "", "", "USA"}, {}},
        {"", "Boston, USA", {"Boston", "", "", "USA"}, {}},
        {"", "Great Falls, MT, USA", {"Great Falls", "", "MT", "USA"}, {}},
        {"", "Lynn, Essex, MA, USA", {"Lynn", "Essex", "MA", "USA"}, {}},
        {"",
         "Elm Street, Lynn, Essex, MA, USA",
         {"Elm Street", "Lynn", "Essex", "MA"},
         {"line 5: only the first four levels of the place are kept"}},
        {"", "Lynn, , , USA", {"Lynn", "", "", "USA"}, {}},
        {"", "Lynn, , MA,", {"Lynn", "", "MA", ""}, {}},
        {"", ", Essex, ,", {"", "Essex", "", ""}, {}},
        {"City, County, State, Country", "Boston, Suffolk", {"Boston", "Suffolk", "", ""}, {}},
        {"City, State, Country", "Great Falls, MT, USA", {"Great Falls", "", "MT", "USA"}, {}},
        {"City, State, Country", "Great Falls, MT", {"Great Falls", "", "MT", ""}, {}},
        {"town ,county, COUNTRY", "Ely, Cambs, England", {"Ely", "Cambs", "", "England"}, {}},
        {"Country", "England", {"", "", "", "England"}, {}},
        {"City, State, Country",
         "Lynn, Essex, MA, USA",
         {"Lynn", "Essex", "MA", "USA"},
         {}},  // more levels than the form: in order
        {"Parish, Farm, County",
         "As, Berg, Akershus",
         {"As", "", "Berg", "Akershus"},
         {unknownForm}},
        {"City, Town, Country",
         "Ely, Cambs, England",
         {"Ely", "", "Cambs", "England"},
         {"line 3: the place form \"City, Town, Country\" names levels other than city, county, "
          "state and country (or one twice); places are read with their last level as the "
          "country"}},
    };
    for (const auto& row : rows) {
        const GedcomImport imported = importGedcom(familyFile(row.form, row.place));
        // An import with errors ends the test here, while the EXPECT checks below let the
        // remaining rows run. The message, and with it front(), is evaluated only on failure, when
        // errors is not empty.
        ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
        EXPECT_EQ(imported.database.people.at(0).birth.place, row.levels)
            << row.form << " / " << row.place;
        EXPECT_EQ(warningTexts(imported), row.warnings) << row.form << " / " << row.place;
    }
}

// The worksheet shows the state and country where they belong.
TEST(PlaceLevels, WorksheetShowsThePlaceWithTheCountryLast) {
    const GedcomImport imported = importGedcom(familyFile("", "Great Falls, MT, USA"));
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
    const TestDatabase database(imported.database);
    const std::string worksheet =
        worksheet_fixtures::worksheetFile(loadDatabase(database.databaseDir), 1, false);
    // The import leaves the county empty, and the worksheet shows it as a ruled blank in second
    // position. Had MT been taken as the county, the blank would stand after it.
    EXPECT_NE(worksheet.find("Great Falls, ____________, MT, USA"), std::string::npos) << worksheet;
}

// Both kinds of export write all four levels, empty ones too, so that each comes back as itself.
TEST(PlaceLevels, ExportKeepsEveryLevelThroughTheImport) {
    // A level standing alone is the hard case: "Malmo" without its commas would be a place of one
    // level and come back as the country.
    const std::vector<Place> places = {
        {"Malmo", "", "", ""}, {"", "", "", "Sweden"},     {"", "Lund", "", ""},
        {"", "", "Skane", ""}, {"Malmo", "", "Skane", ""}, {"Malmo", "Lund", "Skane", "Sweden"},
    };
    FamilyDatabase family;
    for (const Place& place : places) {
        PersonEntry person;
        person.surname = "Lee";
        person.birth.place = place;
        family.people.push_back(person);
    }
    const TestDatabase database(family);
    for (const ExportKind kind : {ExportKind::otherPrograms, ExportKind::exact}) {
        const std::string text = exportGedcom(loadDatabase(database.databaseDir), kind).text;
        // The commas are checked in the text itself, since they tell the import which level each
        // name belongs to.
        EXPECT_NE(text.find("2 PLAC Malmo, , ,\n"), std::string::npos) << text;
        EXPECT_NE(text.find("2 PLAC , , , Sweden\n"), std::string::npos) << text;
        const GedcomImport imported = importGedcom(text);
        ASSERT_TRUE(imported.errors.empty()) << imported.errors.front();
        // Everyone has the same surname, so people are matched by position: export and import must
        // both keep their order.
        for (size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(imported.database.people.at(i).birth.place, places[i]) << i;
        }
    }
}

}  // namespace
}  // namespace kinfolio
