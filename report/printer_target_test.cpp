// The printer stream: line counts, page breaks, the line width, and printer faults.

#include "report/printer_target.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/program_error.h"
#include "tests/support/memory_printer.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

// One form feed line and five empty lines, six line ends in all, which is why the cases below
// expect the count to stand at 6 after a break.
const std::string pageBreak = "\x0c\r\n\r\n\r\n\r\n\r\n\r\n";

// The entries the walk writes for John SMITH of the Smith family: every kind but No marriage,
// which Paul's worksheet has.
const std::vector<WorksheetEntry>& smithEntries() {
    // The walk runs once, on the first call, and later calls share the result. The database lives
    // only inside the lambda; the entries are kept by value after it is gone.
    static const std::vector<WorksheetEntry> entries = [] {
        const TestDatabase files(smithFamily(rinJohn));
        std::vector<WorksheetEntry> walked = walkedEntries(files.databaseDir, rinJohn);
        // Appended at the end, so that smithEntry can look up this kind in the same list as the
        // others.
        walked.push_back(
            walkedEntry(walkedEntries(files.databaseDir, rinPaul), EntryKind::noMarriage));
        return walked;
    }();
    return entries;
}

WorksheetEntry smithEntry(EntryKind kind) {
    return walkedEntry(smithEntries(), kind);
}

// The entries of a worksheet from Birth to Burial, in their order.
std::vector<WorksheetEntry> eventsAndParents() {
    std::vector<WorksheetEntry> entries;
    // Birth has to come first: it sets the line count anew, and the five entries after it add to
    // that. With 45 before, the cases below expect 20 in normal and 16 in compressed print,
    // whatever stood there earlier.
    for (EntryKind kind : {EntryKind::birth, EntryKind::father, EntryKind::mother,
                           EntryKind::christening, EntryKind::death, EntryKind::burial}) {
        entries.push_back(smithEntry(kind));
    }
    return entries;
}

// Copies of one entry, followed by the entries of another kind that should meet the count they
// built up. A negative number of times would turn into a huge size in the cast.
std::vector<WorksheetEntry> repeated(const WorksheetEntry& entry, int times,
                                     std::vector<WorksheetEntry> after = {}) {
    std::vector<WorksheetEntry> entries(static_cast<size_t>(times), entry);
    entries.insert(entries.end(), after.begin(), after.end());
    return entries;
}

// One row of the table: the count the page starts with, the entries written to a new target in
// their order, and the count and page break expected after the last of them.
struct PageCase {
    const char* name;
    bool compressed;
    int16_t countBefore;
    std::vector<WorksheetEntry> entries;
    int16_t countAfter;
    bool pageBreakAtEnd;  // the stream ends with the page break, and holds no other
};

// GoogleTest finds this overload by the type of the argument and shows the case by its name;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

class PageCounting : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageCounting, CountsAndBreaksAfterTheMarkedEntries) {
    const PageCase& c = GetParam();
    MemoryPrinter printer;
    // The target counts in this struct, not in a copy, so a start value of 58 acts as if 58 lines
    // were on the page already, and the test can read the result from it afterwards.
    PrinterControl control{.pageLineCount = c.countBefore};
    PrinterTarget target(printer, control, c.compressed);
    for (const WorksheetEntry& entry : c.entries) {
        target.writeEntry(entry);
    }
    EXPECT_EQ(control.pageLineCount, c.countAfter);
    // Counting form feeds over the whole stream also catches a break in the middle, which a look
    // at the end alone would miss.
    EXPECT_EQ(std::count(printer.stream.begin(), printer.stream.end(), '\x0c'),
              c.pageBreakAtEnd ? 1 : 0);
    if (c.pageBreakAtEnd) {
        // A stream shorter than the break would make the subtraction below wrap around and substr
        // throw, so the test stops here first.
        ASSERT_GE(printer.stream.size(), pageBreak.size());
        EXPECT_EQ(printer.stream.substr(printer.stream.size() - pageBreak.size()), pageBreak);
        // Form feed with its line end, then each empty line: one write each.
        ASSERT_GE(printer.writes.size(), 6u);
        EXPECT_EQ(printer.writes[printer.writes.size() - 6], "\x0c\r\n");
        EXPECT_EQ(printer.writes.back(), "\r\n");
    }
}

// The numbers sit on both sides of the limit of 60. A spouse at 59 reaches it and breaks, while a
// child with no marriage takes 58 only to 59. A mother goes from 59 to 61 with no break, since
// only marked kinds check the count. Twenty compressed grandchildren add one each, 55 to 75, also
// unchecked; the child after them is the entry that breaks the page and leaves 6.
const std::vector<PageCase> pageCases = {
    {"SpouseAt59ReachesTheBreakAndSetsSix", false, 59, {smithEntry(EntryKind::spouse)}, 6, true},
    {"ChildNoMarriageAt58StaysBelowSixty",
     false,
     58,
     {smithEntry(EntryKind::childNoMarriage)},
     59,
     false},
    {"ChildAddsOneMoreThanItPrints", false, 57, {smithEntry(EntryKind::child)}, 6, true},
    {"CompressedChildAddsTwo", true, 40, {smithEntry(EntryKind::child)}, 42, false},
    {"NoMarriageAt59Breaks", false, 59, {smithEntry(EntryKind::noMarriage)}, 6, true},
    {"MotherPastSixtyIsNotChecked", false, 59, {smithEntry(EntryKind::mother)}, 61, false},
    {"CompressedChildSpouseAddsOne", true, 58, {smithEntry(EntryKind::childSpouse)}, 59, false},
    {"GrandchildrenRunPastSixtyUnbroken", true, 55, repeated(smithEntry(EntryKind::grandchild), 20),
     75, false},
    {"GrandchildrenRunBreaksAtTheNextChild", true, 55,
     repeated(smithEntry(EntryKind::grandchild), 20, {smithEntry(EntryKind::child)}), 6, true},
    {"NormalGrandchildrenAddTwoEach", false, 30, repeated(smithEntry(EntryKind::grandchild), 3), 36,
     false},
    {"NormalEventsSetTenThenAdd", false, 45, eventsAndParents(), 20, false},
    {"CompressedEventsSetNineThenAdd", true, 45, eventsAndParents(), 16, false},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores; GoogleTest refuses others.
INSTANTIATE_TEST_SUITE_P(Printer, PageCounting, ::testing::ValuesIn(pageCases),
                         [](const ::testing::TestParamInfo<PageCase>& param) {
                             return std::string(param.param.name);
                         });

// A printed line longer than the width gets a line end of its own there; it is not counted.
TEST(PrinterLineWidth, LongLineBrokenAtTheWidthAndNotCounted) {
    const TestDatabase files(longNameMarriage());
    const WorksheetEntry spouse =
        walkedEntry(walkedEntries(files.databaseDir, 1), EntryKind::spouse);
    // Of the 90 characters the first 80 end with the "1" of "12 Jun 1875", so the break falls
    // inside the day and "2 Jun 1875" goes to the next row. The size is asserted because the
    // expected split depends on it.
    const std::string dateLine =
        "Spouse: Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire marriage date: 12 Jun "
        "1875";
    ASSERT_EQ(dateLine.size(), 90u);
    // Both widths run with compressed print off, which shows that the break follows the width in
    // the control and not the print mode.
    for (const int width : {normalPrinterWidth, compressedPrinterWidth}) {
        MemoryPrinter printer;
        PrinterControl control{.pageLineCount = 20, .printerWidth = width};
        PrinterTarget target(printer, control, false);
        target.writeEntry(spouse);
        const std::string printed = width == normalPrinterWidth
                                        ? dateLine.substr(0, 80) + "\r\n" + dateLine.substr(80)
                                        : dateLine;
        // Three writes make up the entry: the empty line, the line with the date and the line with
        // the place. The line end put in at column 80 travels inside the second one.
        EXPECT_EQ(printer.stream, "\r\n" + printed + "\r\n at Lynn, Essex, MA, USA\r\n")
            << "width " << width;
        EXPECT_EQ(printer.writes.size(), 3u) << "a broken line is still one write";
        // 20 and three lines give 23 at both widths; counting the inserted line end would give 24
        // at the narrow one.
        EXPECT_EQ(control.pageLineCount, 23);
    }
}

// Two worksheets in one run: the width stays 135 after compressed print, the counter is set
// again at Birth, and the second worksheet shows only its own marriages.
TEST(PrinterRun, SecondWorksheetKeepsTheWidthAndShowsOnlyItsOwnMarriages) {
    FamilyDatabase database;
    database.people.push_back(testPerson("Man", "Head", 'M'));
    // RINs follow the order of the people, from 1: the man is 1 and his wives are 2 to 5, hence n
    // + 1.
    for (int n = 1; n <= 4; ++n) {
        database.people.push_back(testPerson("Wife" + std::to_string(n), "Head", 'F'));
        database.families.push_back(family(1, n + 1, {}));
    }
    // Wanda becomes RIN 6 and her husband RIN 7, the numbers the family below and the second
    // worksheet use.
    database.people.push_back(testPerson("Wanda", "Wed", 'F'));
    database.people.push_back(longNamedHusband());
    database.families.push_back(family(7, 6, {}));
    const TestDatabase files(database);

    // One control passed to both worksheets is what makes them one run; the width and the line
    // count carry over in it.
    PrinterControl run;
    const std::vector<std::string> first =
        linesOf(worksheetPrint(files.databaseDir, 1, false, true, run));
    // rfind with position 0 matches only at the start of the line. All four marriages must be
    // there first, or their absence from the second worksheet would prove nothing.
    EXPECT_EQ(std::count_if(first.begin(), first.end(),
                            [](const std::string& l) { return l.rfind("Spouse:", 0) == 0; }),
              4);
    EXPECT_EQ(run.printerWidth, compressedPrinterWidth);

    // Asked for in normal print, so no \x0f may appear, yet the width left by the first worksheet
    // still holds.
    const std::string second = worksheetPrint(files.databaseDir, 6, false, false, run);
    EXPECT_EQ(second.find('\x0f'), std::string::npos);
    EXPECT_EQ(run.printerWidth, compressedPrinterWidth);
    // 79 characters up to the date and 14 for the blank date make 93: too long for 80 columns, but
    // whole within the 135 kept from the first worksheet.
    const std::string spouseLine =
        "Spouse: Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire marriage date: ___ ____ "
        "_____";
    std::vector<std::string> spouses;
    for (const std::string& line : linesOf(second)) {
        if (line.rfind("Spouse:", 0) == 0) {
            spouses.push_back(line);
        }
    }
    // Comparing the whole list checks two things at once: the line is not broken, and no marriage
    // of the first worksheet follows into this one.
    EXPECT_EQ(spouses, std::vector<std::string>{spouseLine});

    // The same worksheet with a new control is the counter-check: here the line does break at 80,
    // so the unbroken one above comes from the carried width.
    PrinterControl freshRun;
    const std::string alone = worksheetPrint(files.databaseDir, 6, false, false, freshRun);
    EXPECT_NE(alone.find(spouseLine.substr(0, 80) + "\r\n" + spouseLine.substr(80) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(freshRun.printerWidth, normalPrinterWidth);
    // The counts agree although one run had printed a worksheet before, because Birth sets the
    // count again.
    EXPECT_EQ(run.pageLineCount, freshRun.pageLineCount);
}

// A worksheet long enough for page breaks, with notes, printed in compressed print.
struct FaultRun {
    MemoryPrinter printer;
    PrinterControl control;
    // The codes the fault handler was given, in the order of the calls.
    std::vector<ErrorCode> faults;
};

// Twenty-five children of one marriage make the worksheet long enough for a page break, and the
// notes give it note lines, so that each kind of write the fault cases look for occurs.
FamilyDatabase familyOfTwentyFive() {
    std::vector<int32_t> children;
    FamilyDatabase database;
    database.people = {testPerson("Man", "Head", 'M'), testPerson("Wife", "Head", 'F')};
    // \x01 parts the note lines. The escape ends before "S" only because that is no hexadecimal
    // digit; a following word that began with A to F would be read into it.
    database.people[0].notes = "First note line\x01Second";
    for (int n = 1; n <= 25; ++n) {
        database.people.push_back(testPerson("Kid" + std::to_string(n), "Head", 'F'));
        // The parents hold RINs 1 and 2, so child n has RIN n + 2, from 3 to 27.
        children.push_back(n + 2);
    }
    database.families = {family(1, 2, children)};
    return database;
}

// Prints the worksheet of RIN 1 with notes in compressed print. Failures must be set in the run's
// printer before the call. Without a handler onFault stays empty, and the target then passes a
// timeout on instead of trying again.
void printWithFaults(const std::string& databaseDir, FaultRun& run, bool handler) {
    PrinterFaultHandler onFault;
    if (handler) {
        onFault = [&run](ErrorCode code) { run.faults.push_back(code); };
    }
    PrinterTarget target(run.printer, run.control, true, onFault);
    writeWorksheet(worksheetRequest(databaseDir, 1, true), target);
}

struct FaultCase {
    const char* name;
    std::function<bool(const std::string& write)> failingWrite;  // the first write that matches
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class PrinterFaults : public ::testing::TestWithParam<FaultCase> {};

// A first run without faults supplies the expected stream and the position of the write to
// disturb; the second run fails exactly there, twice, and must end with the same stream and line
// count.
TEST_P(PrinterFaults, FailedWriteIsSentAgainWholeAndTheWorksheetCompletes) {
    const TestDatabase database(familyOfTwentyFive());
    FaultRun clean;
    printWithFaults(database.databaseDir, clean, true);
    const std::vector<std::string>& writes = clean.printer.writes;
    const auto failing = std::find_if(writes.begin(), writes.end(), GetParam().failingWrite);
    // Stops when no write matches; the iterator could not be read below, and the failures would
    // lie past the last write.
    ASSERT_NE(failing, writes.end());
    const auto index = static_cast<size_t>(failing - writes.begin());

    FaultRun run;
    // One element for each attempt, nullopt for one that succeeds. With index 3 the attempts 0 to
    // 2 pass, 3 times out, 4 finds no paper, and 5, past the end of the list, goes through.
    run.printer.failures.assign(index, std::nullopt);
    run.printer.failures.insert(run.printer.failures.end(),
                                {ErrorCode::deviceTimeout, ErrorCode::outOfPaper});
    printWithFaults(database.databaseDir, run, true);

    EXPECT_EQ(run.faults,
              (std::vector<ErrorCode>{ErrorCode::deviceTimeout, ErrorCode::outOfPaper}));
    EXPECT_EQ(run.printer.stream, clean.printer.stream);
    // Failed attempts are recorded among the writes but leave nothing in the stream, hence two
    // more writes for an equal stream.
    ASSERT_EQ(run.printer.writes.size(), writes.size() + 2);
    for (size_t attempt = index; attempt <= index + 2; ++attempt) {
        EXPECT_EQ(run.printer.writes[attempt], *failing) << "attempt " << attempt - index;
    }
    EXPECT_EQ(run.printer.jobsEnded, 1);
    EXPECT_EQ(run.control.pageLineCount, clean.control.pageLineCount);
}

// Each condition picks the first write it fits, so the one that accepts anything picks the very
// first write of the worksheet. The others reach into the print switch, the page break, the notes
// and the end.
INSTANTIATE_TEST_SUITE_P(
    Printer, PrinterFaults,
    ::testing::Values(
        FaultCase{"FirstMarginLine", [](const std::string&) { return true; }},
        FaultCase{"RinLine", [](const std::string& w) { return w.rfind("RIN:", 0) == 0; }},
        FaultCase{"CompressedSwitchOn",
                  [](const std::string& w) { return w == compressedPrintOn; }},
        FaultCase{"PageBreakFormFeed", [](const std::string& w) { return w == formFeedLine; }},
        FaultCase{"NoteLine", [](const std::string& w) { return w == "First note line\r\n"; }},
        FaultCase{"EndOfWorksheet", [](const std::string& w) { return w == printedWorksheetEnd; }}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

// A spooler that refuses the end of the job once, as a print queue that was stopped does.
class EndRefusingPrinter : public MemoryPrinter {
  public:
    // The first attempt leaves by the exception before the base class is reached, so jobsEnded
    // counts only an end that was accepted.
    void endJob() override {
        ++endAttempts;
        if (endAttempts == 1) {
            raiseError(ErrorCode::deviceTimeout);
        }
        MemoryPrinter::endJob();
    }
    int endAttempts = 0;
};

TEST(PrinterFaultsOther, RefusedEndOfJobIsTriedAgainAfterTheFault) {
    EndRefusingPrinter printer;
    PrinterControl control;
    std::vector<ErrorCode> faults;
    PrinterTarget target(printer, control, false,
                         [&faults](ErrorCode code) { faults.push_back(code); });
    target.endWorksheet();
    // The closing text stands in the stream once: after the fault only the end of the job is
    // repeated, not the write before it.
    EXPECT_EQ(printer.stream, printedWorksheetEnd);
    EXPECT_EQ(printer.endAttempts, 2);
    EXPECT_EQ(printer.jobsEnded, 1);
    EXPECT_EQ(faults, std::vector<ErrorCode>{ErrorCode::deviceTimeout});
}

// A fault the target does not retry goes to the caller at once and nothing more is written: a
// device fault, and a timeout when there is no fault handler.
TEST(PrinterFaultsOther, FaultThatIsNotRetriedGoesToTheCaller) {
    // Each row gives the outcome of the attempts in order and the number of writes made up to and
    // including the failing one: three good writes and a device fault make 4, a timeout at the
    // start makes 1.
    const struct {
        const char* name;
        std::vector<std::optional<ErrorCode>> failures;
        bool handler;
        ErrorCode code;
        size_t writes;
    } cases[] = {
        {"device fault",
         {std::nullopt, std::nullopt, std::nullopt, ErrorCode::deviceFault},
         true,
         ErrorCode::deviceFault,
         4},
        {"timeout without a handler",
         {ErrorCode::deviceTimeout},
         false,
         ErrorCode::deviceTimeout,
         1},
    };
    const TestDatabase database(familyOfTwentyFive());
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FaultRun run;
        run.printer.failures = test.failures;
        try {
            printWithFaults(database.databaseDir, run, test.handler);
            // Reached only when no exception came, which would mean that the fault was swallowed.
            ADD_FAILURE() << "the worksheet completed";
        } catch (const ProgramError& error) {
            EXPECT_EQ(error.code, test.code);
        }
        // For the device fault a handler was set, so an empty list shows that it was not even
        // asked.
        EXPECT_TRUE(run.faults.empty());
        EXPECT_EQ(run.printer.writes.size(), test.writes);
        // A worksheet cut short must not end its job as if it were complete.
        EXPECT_EQ(run.printer.jobsEnded, 0);
    }
}

}  // namespace
}  // namespace kinfolio
