/*
 * Checks the date reading with tables of texts, each beside the stored date and the change it
 * should give. The strict parser is tested by itself, through the display text and the raw bytes,
 * and then the tolerant reading through the short message text. The last test runs each row a
 * second time in small letters, which holds the fast path for capitals and the full path to the
 * same result. A new date form needs a row in the table of the function that reads it, and in the
 * last one if the fast path takes it.
 */
#include "gedcom/gedcom_date.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace kinfolio {
namespace {

// A date text, what it is stored as (as a message gives it; empty for none) and what changed.
struct ReadingRow {
    const char* text;
    const char* stored;
    DateChange change;
};

// The text is passed beside the row so that one row can serve several spellings of the same date.
void expectReading(const std::string& text, const ReadingRow& row) {
    const GedcomDateReading reading = readGedcomDate(text);
    EXPECT_EQ(reading.change, row.change) << text;
    // The conditional yields a std::string, so the comparison with row.stored goes by content, not
    // by pointer.
    EXPECT_EQ(reading.date ? gedcomDateText(*reading.date) : "", row.stored) << text;
}

TEST(GedcomDate, DateTextsBecomePackedDates) {
    // Each text with the display text of the packed date it gives.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"12 MAR 1850", " 12 Mar 1850"},
        {"12 mar 1850", " 12 Mar 1850"},
        {"MAR 1850", " ___ Mar 1850"},
        {"1850", " ___ ____ 1850"},
        {"12 MAR", " 12 Mar _____"},
        {"ABT 1850", " ABT  ___ ____ 1850"},
        {"EST 1850", " ABT  ___ ____ 1850"},
        {"CAL 1850", " ABT  ___ ____ 1850"},
        {"BEF 3 JAN 1700/01", " BEF  3 Jan 1700/ 1701"},
        {"AFT  1 DEC  1799", " AFT  1 Dec 1799"},
        {"1700/1701", " ___ ____ 1700/ 1701"},
        {"1699/00", " ___ ____ 1699/ 1700"},
        {"STILLBORN", " STILLBORN"},
        {"see notes", " SEE NOTES"},
        {"DNS/CAN", " DNS/CAN"},
        {"@#DGREGORIAN@ 5 MAY 1900", " 5 May 1900"},
    };
    for (const auto& [text, shown] : rows) {
        // A text that can't be read ends the test here, because the next step dereferences the
        // date. formatDate is used since it also shows the second year, which gedcomDateText
        // leaves out.
        const std::optional<PackedDate> date = parseGedcomDate(text);
        ASSERT_TRUE(date.has_value()) << text;
        EXPECT_EQ(formatDate(*date), shown) << text;
    }
}

// The two dates differ only in the third byte, 0xB2 without a qualifier and 0xB1 with ABT, so
// having no qualifier is a stored value of its own. The last byte, the second year's offset, is 0
// in both.
TEST(GedcomDate, QualifierAndNoSecondYearStoreAsTheEncoderDoes) {
    EXPECT_EQ(parseGedcomDate("12 JAN 1900"), (PackedDate{0x76, 0xC0, 0xB2, 0x00}));
    EXPECT_EQ(parseGedcomDate("ABT 12 JAN 1900"), (PackedDate{0x76, 0xC0, 0xB1, 0x00}));
}

TEST(GedcomDate, TextsOutsideTheFormsAreNotRead) {
    // The texts fail for different reasons: "ABT" and "JAN" have neither day nor year, "5000" is
    // past 4095, "SEE" is only part of a status word, and "1700/1600" has a second year too far
    // off. The ranges are refused by this parser only; readGedcomDate does read them.
    for (const char* text :
         {"", "ABT", "JAN", "BET 1800 AND 1810", "FROM 1800 TO 1810", "32 JAN 1900", "0 JAN 1900",
          "5000", "12/03/1900", "1700/1600", "12 MAR 1850 extra", "SEE", "12 13 1850"}) {
        EXPECT_FALSE(parseGedcomDate(text).has_value()) << text;
    }
}

TEST(GedcomDate, DatesOutsideTheFormsTakeTheirClosestForm) {
    // The Julian rows depend on the leap rule of each calendar: 29 FEB 1700 exists in the Julian
    // one and moves 11 days on to 11 MAR, while 29 FEB 1900 without an escape loses its day. "BET
    // 1899 AND 1905" gives (1899 + 1905) / 2 = 1902. "005 MAY 1800" is refused by the fast path
    // and still read in full.
    const std::vector<ReadingRow> rows = {
        {"Tuesday, 9th November 1841", "9 NOV 1841", DateChange::none},
        {"1st Sept 1900", "1 SEP 1900", DateChange::none},
        {"INT 5 MAY 1900 (from the parish book)", "5 MAY 1900", DateChange::none},
        {"BET 1899 AND 1905", "ABT 1902", DateChange::range},
        {"BET MAR 1850 AND MAR 1850", "MAR 1850", DateChange::range},
        {"BET 2 MAR 1850 AND 9 MAR 1850", "ABT MAR 1850", DateChange::range},
        {"FROM 1850 TO 1860", "ABT 1855", DateChange::range},
        {"BET 1850", "AFT 1850", DateChange::range},
        {"TO 12 MAR 1850", "12 MAR 1850", DateChange::range},
        {"@#DJULIAN@ 1 JAN 1700", "11 JAN 1700", DateChange::calendar},
        {"@#DJULIAN@ 29 FEB 1700", "11 MAR 1700", DateChange::calendar},
        {"@#DJULIAN@ 1700", "1700", DateChange::calendar},
        {"@#DJULIAN@ 31 DEC 4095", "31 DEC 4095", DateChange::calendar},
        {"@#DHEBREW@ 1 TSH 5600", "", DateChange::calendar},
        {"@#DFRENCH R@ 1 VEND 1", "", DateChange::calendar},
        {"31 FEB 1850", "FEB 1850", DateChange::impossibleDay},
        {"29 FEB 1900", "FEB 1900", DateChange::impossibleDay},
        {"29 FEB 2000", "29 FEB 2000", DateChange::none},
        {"31 APR 1850", "APR 1850", DateChange::impossibleDay},
        {"(about the time of the war)", "", DateChange::unreadable},
        {"BET 1850 AND later", "", DateChange::unreadable},
        {"12 MAR 5000", "", DateChange::unreadable},
        // The plain form at its edges, and just past them.
        {"5 MAY 4095", "5 MAY 4095", DateChange::none},
        {"BEF 5 MAY 4096", "", DateChange::unreadable},
        {"AFT 31 DEC 1", "AFT 31 DEC 1", DateChange::none},
        {"ABT 0 JAN 1900", "", DateChange::unreadable},
        {"32 JAN 1900", "", DateChange::unreadable},
        {"005 MAY 1800", "5 MAY 1800", DateChange::none},
        {"ABT  5 May 1800 ", "ABT 5 MAY 1800", DateChange::none},
        {"ABT 31 APR 1850", "ABT APR 1850", DateChange::impossibleDay},
        {"ABT 1850/51", "ABT 1850", DateChange::none},
        {"JAN 12 1900", "", DateChange::unreadable},
        {"ABT", "", DateChange::unreadable},
        {"STILLBORN", "STILLBORN", DateChange::none},
    };
    for (const ReadingRow& row : rows) {
        expectReading(row.text, row);
    }
}

// The forms most files give (capitals, single blanks, the phrases the export writes) are read a
// shorter way than other spellings; each reads as the same text in small letters does.
TEST(GedcomDate, CapitalsReadAsSmallLetters) {
    // A phrase keeps an impossible day, so "(31 FEB 1850)" is stored as written, while "29 FEB
    // 1700/01" outside brackets loses its day because 1700 is no Gregorian leap year. "(SEE
    // NOTES)" has two blanks and so gets past the fast path even in capitals.
    const std::vector<ReadingRow> rows = {
        {"3 FEB 1700/01", "3 FEB 1700", DateChange::none},
        {"BEF 1699/00", "BEF 1699", DateChange::none},
        {"AFT MAR 1850/51", "AFT MAR 1850", DateChange::none},
        {"29 FEB 1700/01", "FEB 1700", DateChange::impossibleDay},
        {"29 FEB 1696/97", "29 FEB 1696", DateChange::none},
        {"1700/1600", "", DateChange::unreadable},
        {"1700/256", "", DateChange::unreadable},
        {"(12 MAR)", "12 MAR", DateChange::none},
        {"(31 FEB)", "31 FEB", DateChange::none},
        {"(ABT 12 MAR)", "12 MAR", DateChange::none},  // the text shows no qualifier without a year
        {"(MAR 1850)", "MAR 1850", DateChange::none},
        {"(1850)", "1850", DateChange::none},
        {"(31 FEB 1850)", "31 FEB 1850", DateChange::none},
        {"(3 FEB 1700/01)", "3 FEB 1700", DateChange::none},
        {"(SUBMITTED)", "SUBMITTED", DateChange::none},
        {"(SEE NOTES)", "SEE NOTES", DateChange::none},
        {"(DNS)", "DNS", DateChange::none},
        {"(DNS/CAN)", "DNS/CAN", DateChange::none},
        {"(CHILD)", "CHILD", DateChange::none},
        {"(ABT)", "", DateChange::unreadable},
        {"(MAR)", "", DateChange::unreadable},
        {"(12 1850 MAR)", "", DateChange::unreadable},
        {"(32 MAR)", "", DateChange::unreadable},
        {"(12 MAR 1850 MAR)", "", DateChange::unreadable},
        {"(SEE  NOTES)", "SEE NOTES", DateChange::none},
        {"( 12 MAR)", "12 MAR", DateChange::none},
        {"()", "", DateChange::unreadable},
        {"MAY 1850", "MAY 1850", DateChange::none},
        {"1 JUN 1850", "1 JUN 1850", DateChange::none},
        {"ABT 2 JUL 1850", "ABT 2 JUL 1850", DateChange::none},
        {"3 AUG 1850", "3 AUG 1850", DateChange::none},
        {"4 SEP 1850", "4 SEP 1850", DateChange::none},
        {"5 OCT 1850", "5 OCT 1850", DateChange::none},
        {"6 NOV 1850", "6 NOV 1850", DateChange::none},
        {"7 DEC 1850", "7 DEC 1850", DateChange::none},
        {"8 APR 1850", "8 APR 1850", DateChange::none},
        {"9 JAN 1850", "9 JAN 1850", DateChange::none},
        {"JUX 1850", "", DateChange::unreadable},
    };
    for (const ReadingRow& row : rows) {
        std::string small = row.text;
        for (char& c : small) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // The capitals take the fast path where the form allows it, while small letters keep a
        // text with a month, qualifier or status word out of it. Rows without letters, such as
        // "(1850)", are the same text both times.
        expectReading(row.text, row);
        expectReading(small, row);
        // All four bytes alike: the qualifier and the second year too.
        EXPECT_EQ(readGedcomDate(row.text).date, readGedcomDate(small).date) << row.text;
    }
}

}  // namespace
}  // namespace kinfolio
