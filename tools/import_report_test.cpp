// kinfolio-import --report FILE and --no-extra-notes as a user runs them: the summary of what is
// not stored as fields, the report with a line for every warning and every such thing, and a
// report that cannot be written or would reach a file of the database.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temporary_directory.h"
#include "tests/support/test_helpers.h"

namespace kinfolio {
namespace {

namespace fs = std::filesystem;

const std::string familyFile =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX X\n1 RESI\n2 DATE 1900\n2 PLAC Boston\n"
    "1 SOUR @S1@\n2 PAGE p. 12\n1 CHAN\n2 DATE 1 JAN 2000\n"
    "0 @I2@ INDI\n1 NAME Bob /Lee/\n1 SEX M\n1 DEAT\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 DIV Y\n"
    "0 @S1@ SOUR\n1 TITL Parish register of St. Mary\n"
    "0 @I3@ INDI\n1 NAME Cy /LEE/\n"
    "0 TRLR\n";

class ImportReport : public ::testing::Test {
  protected:
    // The options go into the command unquoted and ahead of both paths, so one string can hold
    // several of them.
    ShellRun import(const std::string& options) {
        writeFileBytes(directory_.file("in.ged"), familyFile);
        ShellRun run =
            runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " + options + " " +
                            directory_.file("in.ged") + " " + directory_.file("db"));
        // The temporary path is not known in advance, so it becomes DIR before the output is
        // compared with fixed text.
        for (size_t at = 0; (at = run.output.find(directory_.path, at)) != std::string::npos;) {
            run.output.replace(at, directory_.path.size(), "DIR");
        }
        return run;
    }
    std::string file(const std::string& name) const { return directory_.file(name); }

  private:
    TemporaryDirectory directory_;
};

TEST_F(ImportReport, ListsEveryWarningAndEveryLineNotStoredAsAField) {
    const ShellRun run = import("--report " + file("report.txt"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output,
              "DIR/in.ged: not stored as fields, kept in notes: 1 residence, 1 citation, "
              "1 event without date or place, 1 divorce, 1 source\n"
              "DIR/in.ged: not kept: 1 change date\n"
              "DIR/in.ged: warning: line 5: SEX \"X\" is stored as U\n"
              "DIR/in.ged: warning: 1 name or place is stored in the spelling of another that "
              "differs from it only in case, since a database keeps one text for both: \"LEE\" "
              "as \"Lee\" (@I3@ (Cy LEE), line 23)\n"
              "Wrote 3 individuals and 1 marriage to DIR/db, with 2 warnings\n");
    EXPECT_EQ(readFileBytes(file("report.txt")),
              "line 5, @I1@ Ann Lee: warning: SEX \"X\" is stored as U\n"
              "line 6, @I1@ Ann Lee: kept in notes: Residence: 1900, Boston\n"
              "line 9, @I1@ Ann Lee: kept in notes: Source: Parish register of St. Mary, p. 12\n"
              "line 11, @I1@ Ann Lee: not kept: CHAN\n"
              "line 16, @I2@ Bob Lee: kept in notes: Died, date unknown\n"
              "line 20, @F1@ Bob Lee and Ann Lee: kept in notes: Divorce\n"
              "line 23, @I3@ Cy LEE: spelling: the surname \"LEE\" is stored as \"Lee\", the "
              "spelling given first\n"
              "warning: 1 name or place is stored in the spelling of another that differs from it "
              "only in case, since a database keeps one text for both: \"LEE\" as \"Lee\" (@I3@ "
              "(Cy LEE), line 23)\n");
}

TEST_F(ImportReport, WithoutExtraNotesTheSummarySaysWhatWasDropped) {
    const ShellRun run = import("--no-extra-notes --report " + file("report.txt"));
    EXPECT_EQ(run.status, 1) << run.output;
    // The counts are those of the run that keeps notes; only the label changes to "dropped".
    EXPECT_NE(run.output.find("DIR/in.ged: not stored as fields, dropped: 1 residence, "
                              "1 citation, 1 event without date or place, 1 divorce, "
                              "1 source\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(readFileBytes(file("report.txt"))
                  .find("line 6, @I1@ Ann Lee: dropped: Residence: 1900, Boston\n"),
              std::string::npos);
}

// The report never goes into a file of the database, in any case of its name, and a report that
// cannot be written leaves the folder without a database.
TEST_F(ImportReport, ThatCannotBeWrittenWritesNothing) {
    // The folder exists beforehand, so a missing folder cannot be why the first report path is
    // refused.
    fs::create_directories(file("db"));
    for (const std::string& report : {file("db/indiv2.dat"), file("no/such/folder/report.txt")}) {
        const ShellRun run = import("--report " + report);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find("kinfolio-import: no database written: "), std::string::npos)
            << run.output;
        // Where file names are case-sensitive, INDIV2.DAT and indiv2.dat are two files, so both
        // are checked.
        EXPECT_FALSE(fs::exists(file("db/INDIV2.DAT"))) << run.output;
        EXPECT_FALSE(fs::exists(report));
    }
    // Here --report must be the last word, with no value after it. import() would put the path of
    // in.ged there, so the command is built by hand, on the in.ged left by the loop above.
    const ShellRun missing =
        runShellCommand(std::string(KINFOLIO_BINARY_DIR) + "/kinfolio-import " + file("in.ged") +
                        " " + file("db") + " --report");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.output.find("--report needs the name of a file"), std::string::npos)
        << missing.output;
}

}  // namespace
}  // namespace kinfolio
