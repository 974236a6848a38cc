#include "export/gedcom_export_date.h"

#include <gtest/gtest.h>

#include "gedcom/gedcom_date.h"

namespace kinfolio {
namespace {

struct DateCase {
    PackedDate date;
    bool ofDeath;
    const char* text;
    const char* age;
    bool complete;
};

PackedDate date(int year, int code, int day, int qualifier = qualifierNone, int second = 0) {
    return packDate({year, code, day, qualifier}, second);
}

TEST(ExportedDate, ClosestValidForm) {
    const DateCase cases[] = {
        {date(1850, 3, 12), false, "12 MAR 1850", "", true},
        {date(1850, 3, 0), false, "MAR 1850", "", true},
        {date(1850, 0, 0), false, "1850", "", true},
        {date(1850, 0, 0, qualifierBefore), false, "BEF 1850", "", true},
        {date(1900, 3, 0, qualifierAbout), false, "ABT MAR 1900", "", true},
        {date(1999, 12, 12, qualifierAfter), false, "AFT 12 DEC 1999", "", true},
        {date(1699, 2, 12, qualifierNone, 1), false, "12 FEB 1699/00", "", true},
        {date(50, 0, 0), false, "050", "", true},
        {date(0, 3, 12), false, "(12 MAR)", "", true},
        {date(0, 14, 0), false, "(SUBMITTED)", "", true},
        {date(0, 13, 0), true, "(SEE NOTES)", "", true},
        {date(0, 19, 0), false, "(STILLBORN)", "", true},
        {date(0, 19, 0), true, "", "STILLBORN", true},
        {date(0, 20, 0), true, "", "INFANT", true},
        {date(0, 24, 0), true, "", "CHILD", true},
        {PackedDate{}, false, "", "", true},
        // What no form carries whole: the closest form, and the bytes kept beside it.
        {date(1850, 2, 30), false, "FEB 1850", "", false},
        {date(1851, 2, 29), false, "FEB 1851", "", false},
        {date(1852, 2, 29), false, "29 FEB 1852", "", true},
        {date(1699, 2, 29, qualifierNone, 1), false, "29 FEB 1699/00", "", true},
        {date(1700, 2, 29, qualifierNone, 1), false, "FEB 1700/01", "", false},
        {date(1850, 0, 7), false, "1850", "", false},
        {date(1850, 5, 3, qualifierNone, 3), false, "3 MAY 1850", "", false},
        {date(0, 3, 0), false, "", "", false},
        {date(0, 0, 7, qualifierBefore), false, "", "", false},
        {date(0, 3, 12, qualifierBefore), false, "(12 MAR)", "", false},
        {date(1850, 14, 5), false, "(SUBMITTED)", "", false},
        {date(0, 27, 0), false, "", "", false},
        {PackedDate{0, 0, 2, 5}, false, "", "", false},
    };
    for (const DateCase& c : cases) {
        const ExportedDate exported = exportedDate(c.date, c.ofDeath);
        SCOPED_TRACE(formatDate(c.date));
        EXPECT_EQ(exported.date, c.text);
        EXPECT_EQ(exported.age, c.age);
        EXPECT_EQ(exported.complete, c.complete);
    }
}

// GEDCOM 7.0 has no double year and no date phrase: the double year becomes the Julian date of
// its later year with the 5.5.1 form as the phrase, the age at death an AGE with the word as its
// phrase, and a date phrase nothing (which the exact file keeps under its tag).
TEST(ExportedDate, ClosestFormOfVersion7) {
    const struct {
        PackedDate date;
        bool ofDeath;
        const char* text;
        const char* phrase;
        const char* age;
        const char* agePhrase;
        bool complete;
    } cases[] = {
        {date(1850, 3, 12), false, "12 MAR 1850", "", "", "", true},
        {date(1850, 0, 0, qualifierBefore), false, "BEF 1850", "", "", "", true},
        {date(1699, 2, 12, qualifierNone, 1), false, "JULIAN 12 FEB 1700", "12 FEB 1699/00", "", "",
         true},
        {date(1699, 0, 0, qualifierAbout, 1), false, "ABT JULIAN 1700", "ABT 1699/00", "", "",
         true},
        {date(1700, 2, 29, qualifierNone, 1), false, "JULIAN FEB 1701", "FEB 1700/01", "", "",
         false},
        {date(0, 3, 12), false, "", "", "", "", false},
        {date(0, 14, 0), false, "", "", "", "", false},
        {date(0, 19, 0), false, "", "", "", "", false},
        {date(0, 19, 0), true, "", "", "0y", "STILLBORN", true},
        {date(0, 20, 0), true, "", "", "0y", "INFANT", true},
        {date(0, 24, 0), true, "", "", "", "CHILD", true},
        {date(0, 13, 0), true, "", "", "", "", false},
        {PackedDate{}, false, "", "", "", "", true},
    };
    for (const auto& c : cases) {
        const ExportedDate exported = exportedDate(c.date, c.ofDeath, GedcomVersion::v70);
        SCOPED_TRACE(formatDate(c.date));
        EXPECT_EQ(exported.date, c.text);
        EXPECT_EQ(exported.datePhrase, c.phrase);
        EXPECT_EQ(exported.age, c.age);
        EXPECT_EQ(exported.agePhrase, c.agePhrase);
        EXPECT_EQ(exported.complete, c.complete);
    }
}

// Over years, every code, day, qualifier and second year: a form said to be complete is read back
// by the importer as the same four bytes, and one that is not reads back as something else. In
// 7.0 the importer reads the PHRASE of a DATE first when it is a date, and the PHRASE of an AGE.
TEST(ExportedDate, CompleteMeansTheImporterReadsTheSameBytes) {
    for (int year : {0, 7, 999, 1699, 1700, 1999, 2000, 4095}) {
        for (int code = 0; code < 32; ++code) {
            for (int day = 0; day < 32; ++day) {
                for (int qualifier = 0; qualifier < 4; ++qualifier) {
                    for (int second : {0, 1, 2}) {
                        const PackedDate packed = date(year, code, day, qualifier, second);
                        for (bool ofDeath : {false, true}) {
                            const ExportedDate exported = exportedDate(packed, ofDeath);
                            std::optional<PackedDate> back = exported.age.empty()
                                                                 ? parseGedcomDate(exported.date)
                                                                 : parseAgeAtDeath(exported.age);
                            if (exported.date.empty() && exported.age.empty()) {
                                back = PackedDate{};
                            }
                            ASSERT_EQ(back == packed, exported.complete)
                                << formatDate(packed) << " " << int{packed[3]} << " as \""
                                << exported.date << exported.age << "\"";
                            const ExportedDate seven =
                                exportedDate(packed, ofDeath, GedcomVersion::v70);
                            std::optional<PackedDate> backIn7 =
                                !seven.agePhrase.empty()    ? parseAgeAtDeath(seven.agePhrase)
                                : !seven.datePhrase.empty() ? parseGedcomDate(seven.datePhrase)
                                : seven.date.empty()        ? PackedDate{}
                                                            : parseGedcomDate(seven.date);
                            ASSERT_EQ(backIn7 == packed, seven.complete)
                                << formatDate(packed) << " " << int{packed[3]} << " as 7.0 \""
                                << seven.date << seven.datePhrase << seven.agePhrase << "\"";
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace kinfolio
