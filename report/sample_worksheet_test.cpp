// Worksheets of people of the bundled sample family, compared with their golden files.

#include <gtest/gtest.h>

#include "report/worksheet.h"
#include "tests/support/golden_file.h"
#include "tests/support/test_helpers.h"
#include "tests/support/worksheet_fixtures.h"

namespace kinfolio {
namespace {

using namespace worksheet_fixtures;

enum class Form { file, normalPrint, compressedPrint };

struct SampleCase {
    const char* golden;
    int32_t rin;
    Form form;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.golden;
}

class SampleWorksheet : public ::testing::TestWithParam<SampleCase> {
  protected:
    static void SetUpTestSuite() { database = new TestDatabase(sampleFamily()); }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    static TestDatabase* database;
};

TestDatabase* SampleWorksheet::database = nullptr;

TEST_P(SampleWorksheet, MatchesGoldenFile) {
    const SampleCase& c = GetParam();
    PrinterControl control;
    const std::string bytes = c.form == Form::file
                                  ? worksheetFile(database->databaseDir, c.rin, true)
                                  : worksheetPrint(database->databaseDir, c.rin, true,
                                                   c.form == Form::compressedPrint, control);
    expectGolden(c.golden, bytes);
}

// RIN 1: a man of two marriages with children, grandchildren and long notes (a page break in
// normal print). RIN 6: a woman of three marriages. RIN 7: both parents on record, a status word
// for a date, notes.
INSTANTIATE_TEST_SUITE_P(
    Sample, SampleWorksheet,
    ::testing::Values(
        SampleCase{"worksheet_sample_rin1_two_marriages_notes_file.txt", 1, Form::file},
        SampleCase{"worksheet_sample_rin1_two_marriages_notes_normal_print.bin", 1,
                   Form::normalPrint},
        SampleCase{"worksheet_sample_rin1_two_marriages_notes_compressed_print.bin", 1,
                   Form::compressedPrint},
        SampleCase{"worksheet_sample_rin6_three_marriages_notes_file.txt", 6, Form::file},
        SampleCase{"worksheet_sample_rin6_three_marriages_notes_normal_print.bin", 6,
                   Form::normalPrint},
        SampleCase{"worksheet_sample_rin6_three_marriages_notes_compressed_print.bin", 6,
                   Form::compressedPrint},
        SampleCase{"worksheet_sample_rin7_both_parents_notes_file.txt", 7, Form::file},
        SampleCase{"worksheet_sample_rin7_both_parents_notes_normal_print.bin", 7,
                   Form::normalPrint},
        SampleCase{"worksheet_sample_rin7_both_parents_notes_compressed_print.bin", 7,
                   Form::compressedPrint}),
    [](const ::testing::TestParamInfo<SampleCase>& param) {
        const std::string golden = param.param.golden;
        return golden.substr(0, golden.find('.'));
    });

}  // namespace
}  // namespace kinfolio
