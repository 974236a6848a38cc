// The road of one worksheet end to end: the output menu, the output file and its overwrite
// question, the notes question, the worksheet on the screen, in a file and on the printer, the
// closing prompt, printer faults and failures to open the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/flow_test_fixture.h"
#include "app/main_flow.h"
#include "db/database_files.h"
#include "tests/support/golden_file.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

using namespace flowtest;

constexpr const char* notesText = "Farmer and miller.";

class OutputFlow : public ::testing::Test {
  protected:
    void SetUp() override { writeFamilyDatabase(folder_.path); }

    // Opens the family database (print mode '1' or '2'), confirms John (RIN 1) and chooses the
    // output item.
    void startWorksheet(FlowRun& run, int outputItem, int printMode = '2') {
        openDatabaseKeys(run.console, folder_.path, printMode);
        chooseRinKeys(run.console, rinJohn);
        run.console.addKeys({outputItem});
    }

    // The worksheet of John to a file: the name, the notes answer, the closing key.
    void worksheetToFile(FlowRun& run, const std::string& name, int notesAnswer) {
        chooseRinKeys(run.console, rinJohn);
        run.console.addKeys({'3'});
        run.console.addKeys(typed(name));
        run.console.addKeys({notesAnswer, keyEnter});
    }

    TemporaryDirectory folder_;
};

TEST_F(OutputFlow, WorksheetOnTheScreenEndsWithHitEnter) {
    FlowRun run;
    startWorksheet(run, '1');
    run.console.addKeys({keyEnter, keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* notes = waitShowing(run.console, 17, "Print Notes? (Y/N) <Y> ");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(textAt(*notes, 17, 27, 23), "Print Notes? (Y/N) <Y> ");
    EXPECT_EQ(coloursAt(*notes, 17, 27), (ColourPair{7, 0}));
    ASSERT_GE(run.console.waits.size(), 2u);
    const ScreenModel& finish = run.console.waits[run.console.waits.size() - 2];
    EXPECT_EQ(rowText(finish, 1), std::string(25, ' ') + "Worksheet for John Henry SMITH");
    EXPECT_EQ(rowText(finish, 2).substr(0, 9), "RIN:  1  ");
    EXPECT_EQ(textAt(finish, 24, 30, 11), "Hit <Enter>");
    EXPECT_EQ(coloursAt(finish, 24, 30), (ColourPair{14, 4}));
    bool notesShown = false;
    for (int row = 1; row <= 24; ++row) {
        notesShown = notesShown || rowText(finish, row).find(notesText) != std::string::npos;
    }
    EXPECT_TRUE(notesShown);
    EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
              std::string::npos);
}

// A whole worksheet through the flow, into a file or on the printer: only N (or n) leaves the
// notes out, and Escape on the print-mode menu means normal print. Behind the printer's closing
// prompt the title screen stays, with the answer to the notes question echoed when it is a
// character.
struct FlowWorksheetCase {
    const char* name;
    int outputItem;  // '2' the printer, '3' a file
    int printMode;
    int notesAnswer;
    const char* golden;  // nullptr: only whether the notes are there is checked
    bool withNotes;
    const char* echo;  // behind the printer's closing prompt; the shade pattern when nothing is
                       // echoed, nullptr for a file
};

void PrintTo(const FlowWorksheetCase& c, std::ostream* os) {
    *os << c.name;
}

class FlowWorksheet : public OutputFlow, public ::testing::WithParamInterface<FlowWorksheetCase> {};

TEST_P(FlowWorksheet, WritesTheWholeWorksheet) {
    const FlowWorksheetCase& c = GetParam();
    const bool toFile = c.outputItem == '3';
    const CurrentDirectory inFolder(folder_.path);
    FlowRun run;
    startWorksheet(run, c.outputItem, c.printMode);
    if (toFile) {
        run.console.addKeys(typed("family.txt"));
    }
    run.console.addKeys({c.notesAnswer, keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    const std::string written =
        toFile ? readFileBytes(folder_.file("family.txt")) : run.printer.stream;
    if (c.golden != nullptr) {
        expectGolden(c.golden, written);
    }
    EXPECT_EQ(written.find(notesText) != std::string::npos, c.withNotes);
    EXPECT_EQ(run.printer.jobsEnded, toFile ? 0 : 1);
    ASSERT_GE(run.console.waits.size(), 3u);
    const ScreenModel& notes = run.console.waits[run.console.waits.size() - 3];
    EXPECT_EQ(textAt(notes, 17, 27, 23), "Print Notes? (Y/N) <Y> ");
    const ScreenModel& finish = run.console.waits[run.console.waits.size() - 2];
    EXPECT_EQ(textAt(finish, 24, 30, 11), "Hit <Enter>");
    if (c.echo != nullptr) {
        EXPECT_EQ(textAt(finish, 17, 27, 24), std::string("Print Notes? (Y/N) <Y> ") + c.echo);
    }
    if (toFile) {
        EXPECT_EQ(textAt(finish, 12, 20, 27), "Writing to file: FAMILY.TXT");
        EXPECT_EQ(coloursAt(finish, 12, 20), (ColourPair{14, 4}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutputFlow, FlowWorksheet,
    ::testing::Values(FlowWorksheetCase{"FileWithNotes", '3', '2', keyEnter,
                                        "flow_worksheet_notes.txt", true, nullptr},
                      FlowWorksheetCase{"FileWithoutNotes", '3', '2', 'n',
                                        "flow_worksheet_without_notes.txt", false, nullptr},
                      FlowWorksheetCase{"FileCapitalN", '3', '2', 'N', nullptr, false, nullptr},
                      FlowWorksheetCase{"FileSmallY", '3', '2', 'y', nullptr, true, nullptr},
                      FlowWorksheetCase{"FileOtherLetter", '3', '2', 'x', nullptr, true, nullptr},
                      FlowWorksheetCase{"FileFunctionKey", '3', '2', keyF1, nullptr, true, nullptr},
                      FlowWorksheetCase{"PrinterNormalWithNotes", '2', '2', keyEnter,
                                        "flow_printer_normal_notes.prn", true, "\xb2"},
                      FlowWorksheetCase{"PrinterCompressedWithoutNotes", '2', '1', 'n',
                                        "flow_printer_compressed.prn", false, "n"},
                      FlowWorksheetCase{"PrinterModeEscapedIsNormal", '2', keyEscape, keyEnter,
                                        "flow_printer_normal_notes.prn", true, "\xb2"}),
    [](const ::testing::TestParamInfo<FlowWorksheetCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(OutputFlow, EmptyFileNameWritesPrintDat) {
    const CurrentDirectory inFolder(folder_.path);
    FlowRun run;
    openDatabaseKeys(run.console, folder_.path);
    worksheetToFile(run, "", keyEnter);
    run.console.addKeys({'0'});
    EXPECT_EQ(run.run(), 0);
    expectGolden("flow_worksheet_notes.txt", readFileBytes(folder_.file("PRINT.DAT")));
    const ScreenModel* prompt = waitShowing(run.console, 18, "Location and name of file: ");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(textAt(*prompt, 18, 15, 27), "Location and name of file: ");
    EXPECT_EQ(coloursAt(*prompt, 18, 15), (ColourPair{7, 1}));
    EXPECT_NE(waitShowing(run.console, 12, "Writing to file: PRINT.DAT"), nullptr);
}

// Only Y overwrites; N, Enter and the cursor keys leave the file alone and go back to the
// identify menu.
TEST_F(OutputFlow, ExistingFileIsOverwrittenOnlyAfterY) {
    const CurrentDirectory inFolder(folder_.path);
    const struct {
        int answer;
        bool overwritten;
    } cases[] = {{'Y', true}, {'y', true}, {'N', false}, {keyUp, false}, {keyEnter, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.answer);
        writeFileBytes(folder_.file("PRINT.DAT"), "old worksheet");
        FlowRun run;
        openDatabaseKeys(run.console, folder_.path);
        chooseRinKeys(run.console, rinJohn);
        run.console.addKeys({'3', keyEnter, test.answer});
        if (test.overwritten) {
            run.console.addKeys({keyEnter, keyEnter});
        }
        run.console.addKeys({'0'});
        EXPECT_EQ(run.run(), 0);
        const ScreenModel* question = waitShowing(run.console, 18, "already exists.");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(textAt(*question, 18, 1, 61),
                  "              PRINT.DAT already exists.  Overwrite it? (Y/N) ");
        EXPECT_EQ(coloursAt(*question, 18, 15), (ColourPair{7, 1}));
        const std::string content = readFileBytes(folder_.file("PRINT.DAT"));
        if (test.overwritten) {
            expectGolden("flow_worksheet_notes.txt", content);
        } else {
            EXPECT_EQ(content, "old worksheet");
            EXPECT_EQ(waitsShowing(run.console, 17, "Print Notes?"), 0);
            EXPECT_NE(rowText(run.console.waits.back(), 10).find("Identify Starting Individual"),
                      std::string::npos);
        }
    }
}

// The database is never written: an output file that is one of its files, named in any case,
// is refused before the overwrite question, and the file keeps its bytes.
TEST_F(OutputFlow, DatabaseFileIsNeverTheOutputFile) {
    const CurrentDirectory inFolder(folder_.path);
    const std::string before = readFileBytes(folder_.file("NAME2.DAT"));
    FlowRun run;
    openDatabaseKeys(run.console, folder_.path);
    chooseRinKeys(run.console, rinJohn);
    run.console.addKeys({'3'});
    run.console.addKeys(typed("name2.dat"));
    run.console.addKeys({'y', '0'});
    EXPECT_EQ(run.run(), 0);
    const ScreenModel* refusal = waitShowing(run.console, 18, "is a file of the database.");
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(textAt(*refusal, 18, 15, 49), "name2.dat is a file of the database.  Hit <Enter>");
    EXPECT_EQ(coloursAt(*refusal, 18, 15), (ColourPair{14, 4}));
    EXPECT_EQ(waitsShowing(run.console, 18, "Overwrite it?"), 0);
    EXPECT_EQ(waitsShowing(run.console, 17, "Print Notes?"), 0);
    EXPECT_EQ(readFileBytes(folder_.file("NAME2.DAT")), before);
}

// Every database file as it is on disk, to show that a run left them alone.
std::vector<std::string> databaseBytes(const TemporaryDirectory& folder) {
    std::vector<std::string> bytes;
    for (std::string_view name : databaseFileNames) {
        bytes.push_back(readFileBytes(folder.file(std::string(name))));
    }
    return bytes;
}

// A name that leads to a database file through a link, hidden as a dot file or not, is refused
// before anything is opened; whatever else the name already holds, a plain dot file or a link
// that leads nowhere, is only replaced after the overwrite question.
TEST_F(OutputFlow, LinksAndHiddenNamesNeverReachTheDatabaseUnasked) {
    const CurrentDirectory inFolder(folder_.path);
    enum class Entry { symbolicLink, hardLink, plainFile, danglingLink };
    enum class Outcome { refused, askedAndKept, askedAndReplaced };
    const struct {
        const char* name;
        Entry entry;
        std::string_view target;
        int answer;
        Outcome outcome;
    } cases[] = {
        {".sheet", Entry::symbolicLink, individualFileName, 'Y', Outcome::refused},
        {".sheet", Entry::hardLink, individualFileName, 'Y', Outcome::refused},
        {"sheet.txt", Entry::symbolicLink, marriageFileName, 'Y', Outcome::refused},
        {"sheet.txt", Entry::hardLink, notesFileName, 'Y', Outcome::refused},
        {".old", Entry::plainFile, "", 'N', Outcome::askedAndKept},
        {".old", Entry::plainFile, "", 'Y', Outcome::askedAndReplaced},
        {".gone", Entry::danglingLink, "nowhere.txt", 'N', Outcome::askedAndKept},
        // Nothing is there yet under that case of the name, but the readers would take it.
        {"sheet.lnk", Entry::danglingLink, "Notes2.Dat", 'Y', Outcome::refused},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " -> " + std::string(test.target) + " answer " +
                     static_cast<char>(test.answer));
#ifdef _WIN32
        if (test.entry == Entry::symbolicLink || test.entry == Entry::danglingLink) {
            continue;  // symbolic links need a right that Windows gives administrators only
        }
#endif
        std::filesystem::remove(folder_.file(test.name));
        const std::string target = folder_.file(std::string(test.target));
        switch (test.entry) {
            case Entry::symbolicLink:
            case Entry::danglingLink:
                std::filesystem::create_symlink(target, folder_.file(test.name));
                break;
            case Entry::hardLink:
                std::filesystem::create_hard_link(target, folder_.file(test.name));
                break;
            case Entry::plainFile:
                writeFileBytes(folder_.file(test.name), "old worksheet");
                break;
        }
        const std::vector<std::string> before = databaseBytes(folder_);
        FlowRun run;
        openDatabaseKeys(run.console, folder_.path);
        chooseRinKeys(run.console, rinJohn);
        run.console.addKeys({'3'});
        run.console.addKeys(typed(test.name));
        run.console.addKeys({test.answer});  // the refusal takes any key
        if (test.outcome == Outcome::askedAndReplaced) {
            run.console.addKeys({keyEnter, keyEnter});  // the notes question and the finish
        }
        run.console.addKeys({'0'});
        EXPECT_FALSE(run.runUntilKeysRunOut()) << "the run asked other questions";
        EXPECT_EQ(run.status, 0);

        EXPECT_EQ(databaseBytes(folder_), before);
        const int refusals = waitsShowing(run.console, 18, "is a file of the database.");
        const int questions = waitsShowing(run.console, 18, "already exists.  Overwrite it?");
        EXPECT_EQ(refusals, test.outcome == Outcome::refused ? 1 : 0);
        EXPECT_EQ(questions, test.outcome == Outcome::refused ? 0 : 1);
        switch (test.outcome) {
            case Outcome::refused:
                EXPECT_EQ(waitsShowing(run.console, 17, "Print Notes?"), 0);
                break;
            case Outcome::askedAndKept:
                if (test.entry == Entry::plainFile) {
                    EXPECT_EQ(readFileBytes(folder_.file(test.name)), "old worksheet");
                } else {
                    EXPECT_FALSE(std::filesystem::exists(target));
                }
                break;
            case Outcome::askedAndReplaced:
                expectGolden("flow_worksheet_notes.txt", readFileBytes(folder_.file(test.name)));
                break;
        }
        std::filesystem::remove(folder_.file(test.name));
    }
}

// The overwrite question and the "Writing to file: " line are each two texts, the name and the
// words; a text that does not fit into the rest of its row starts on the next row by itself, so a
// long name moves only the part that no longer fits.
TEST_F(OutputFlow, LongFileNameWrapsTextByText) {
    const CurrentDirectory inFolder(folder_.path);
    const std::string name = std::string(46, 'w') + ".txt";  // 50 characters
    writeFileBytes(folder_.file(name), "old worksheet");
    FlowRun run;
    openDatabaseKeys(run.console, folder_.path);
    worksheetToFile(run, name, 'Y');
    run.console.addKeys({keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);

    // The name stands where it was typed; the question (38 characters) no longer fits after it.
    const ScreenModel* question = waitShowing(run.console, 19, "already exists.");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(rowText(*question, 18), std::string(14, ' ') + name);
    EXPECT_EQ(textAt(*question, 19, 1, 38), " already exists.  Overwrite it? (Y/N) ");
    EXPECT_EQ(coloursAt(*question, 19, 1), (ColourPair{7, 1}));

    // "Writing to file: " stays at row 12, column 20; the name in capitals starts row 13.
    const ScreenModel& writing = run.console.waits[run.console.waits.size() - 2];
    EXPECT_EQ(textAt(writing, 12, 20, 18), "Writing to file: \xb2");
    EXPECT_EQ(textAt(writing, 13, 1, 51), std::string(46, 'W') + ".TXT\xb2");
    EXPECT_EQ(coloursAt(writing, 13, 1), (ColourPair{14, 4}));
    expectGolden("flow_worksheet_notes.txt", readFileBytes(folder_.file(name)));
}

TEST_F(OutputFlow, FileInAMissingDirectoryEndsOnTheFatalScreen) {
    FlowRun run;
    startWorksheet(run, '3');
    run.console.addKeys(typed(folder_.path + "/NOSUCH/OUT.TXT"));
    run.console.addKeys({keyEnter, 'x'});
    EXPECT_EQ(run.run(), 1);
    EXPECT_EQ(rowText(run.console.waits.back(), 1), "Error number  76  has occurred.");
    EXPECT_TRUE(run.console.script.empty());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("NOSUCH")));
}

// A printer that does not answer or has no paper: the message at row 1, a key, the title screen,
// and the failed write again; the worksheet prints in full. Any other printer fault ends on the
// fatal screen.
TEST_F(OutputFlow, PrinterFaultsAreReportedAndTheWriteRepeated) {
    const struct {
        std::vector<std::optional<ErrorCode>> failures;
        const char* message;
        int status;
    } cases[] = {
        {{ErrorCode::deviceTimeout},
         "The printer is not on.  Turn it on and hit any key to continue.",
         0},
        {{std::nullopt, std::nullopt, std::nullopt, ErrorCode::outOfPaper, ErrorCode::outOfPaper},
         "The printer is out of paper.  Fill it with paper and hit any key to continue.",
         0},
        {{std::nullopt, ErrorCode::deviceFault}, "Error number  25  has occurred.", 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        FlowRun run;
        run.printer.failures = test.failures;
        startWorksheet(run, '2');
        run.console.addKeys({keyEnter});
        const auto faults =
            std::count_if(test.failures.begin(), test.failures.end(),
                          [](std::optional<ErrorCode> code) { return code.has_value(); });
        const size_t firstFailed = static_cast<size_t>(
            std::find_if(test.failures.begin(), test.failures.end(),
                         [](std::optional<ErrorCode> code) { return code.has_value(); }) -
            test.failures.begin());
        if (test.status == 0) {
            for (long i = 0; i < faults; ++i) {
                run.console.addKeys({'k'});
            }
            run.console.addKeys({keyEnter, '0'});
        } else {
            run.console.addKeys({'k'});
        }
        EXPECT_EQ(run.run(), test.status);
        EXPECT_TRUE(run.console.script.empty());
        const ScreenModel* message = waitShowing(run.console, 1, test.message);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(textAt(*message, 1, 1, std::string_view(test.message).size()), test.message);
        EXPECT_EQ(coloursAt(*message, 1, 1), (ColourPair{14, 4}));
        if (test.status == 0) {
            expectGolden("flow_printer_normal_notes.prn", run.printer.stream);
            ASSERT_GT(run.printer.writes.size(), firstFailed + static_cast<size_t>(faults));
            for (long i = 1; i <= faults; ++i) {
                EXPECT_EQ(run.printer.writes[firstFailed],
                          run.printer.writes[firstFailed + static_cast<size_t>(i)]);
            }
            // After the key the title screen is back behind the closing prompt.
            const ScreenModel& finish = run.console.waits[run.console.waits.size() - 2];
            EXPECT_NE(rowText(finish, 6).find(" * Kinfolio * "), std::string::npos);
            EXPECT_EQ(rowText(finish, 1).find("The printer"), std::string::npos);
        }
    }
}

// Escape at either printer message gives the worksheet up: the job is cancelled, never ended,
// the message stands at row 23, and a key leads back to the identify menu. The next worksheet
// prints whole.
TEST_F(OutputFlow, EscapeAtAPrinterMessageCancelsThePrinting) {
    const struct {
        std::vector<std::optional<ErrorCode>> failures;
        const char* message;
    } cases[] = {
        {{ErrorCode::deviceTimeout}, "The printer is not on."},
        {{std::nullopt, std::nullopt, ErrorCode::outOfPaper}, "The printer is out of paper."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        FlowRun run;
        run.printer.failures = test.failures;
        startWorksheet(run, '2');
        run.console.addKeys({keyEnter, keyEscape, 'x'});
        chooseRinKeys(run.console, rinJohn);
        run.console.addKeys({'2', keyEnter, keyEnter, '0'});
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.console.script.empty());
        const ScreenModel* cancelled = waitShowing(run.console, 23, "Printing cancelled.");
        ASSERT_NE(cancelled, nullptr);
        const std::string_view message = "Printing cancelled.  Hit <Enter>";
        EXPECT_EQ(textAt(*cancelled, 23, 1, message.size()), message);
        EXPECT_EQ(coloursAt(*cancelled, 23, 1), (ColourPair{14, 4}));
        EXPECT_EQ(rowText(*cancelled, 1).find("The printer"), std::string::npos);
        EXPECT_EQ(run.printer.jobsCancelled, 1);
        EXPECT_EQ(run.printer.jobsEnded, 1);  // the second worksheet's
        const std::string golden = readFileBytes(goldenPath("flow_printer_normal_notes.prn"));
        ASSERT_GE(run.printer.stream.size(), golden.size());
        EXPECT_EQ(run.printer.stream.substr(run.printer.stream.size() - golden.size()), golden);
        // The key after the message leads to the identify menu.
        const auto after =
            std::find_if(run.console.waits.begin(), run.console.waits.end(),
                         [cancelled](const ScreenModel& screen) { return &screen == cancelled; }) +
            1;
        ASSERT_NE(after, run.console.waits.end());
        EXPECT_NE(rowText(*after, 10).find("Identify Starting Individual"), std::string::npos);
    }
}

// Printer, file and printer again in one run: each worksheet is complete and the same.
TEST_F(OutputFlow, SeveralWorksheetsInOneRun) {
    const CurrentDirectory inFolder(folder_.path);
    FlowRun run;
    startWorksheet(run, '2');
    run.console.addKeys({keyEnter, keyEnter});
    worksheetToFile(run, "family.txt", keyEnter);
    chooseRinKeys(run.console, rinJohn);
    run.console.addKeys({'2', keyEnter, keyEnter, '0'});
    EXPECT_EQ(run.run(), 0);
    expectGolden("flow_worksheet_notes.txt", readFileBytes(folder_.file("family.txt")));
    const std::string golden = readFileBytes(goldenPath("flow_printer_normal_notes.prn"));
    EXPECT_EQ(run.printer.stream, golden + golden);
    EXPECT_EQ(run.printer.jobsEnded, 2);
    EXPECT_EQ(waitsShowing(run.console, 24, "Hit <Enter>"), 3);
}

}  // namespace
}  // namespace kinfolio
