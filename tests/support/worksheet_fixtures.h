#pragma once
// Worksheet tests: small families built with the database writer (written into a TestDatabase)
// and worksheets run to each target.

#include <string>
#include <string_view>
#include <vector>

#include "import/database_writer.h"
#include "report/printer_target.h"
#include "report/worksheet.h"
#include "tests/support/test_database.h"

namespace kinfolio::worksheet_fixtures {

PersonEvent event(PackedDate date, std::array<std::string, 4> place);
// Marriages given as husband, wife, children and the marriage's date and place.
FamilyEntry family(int32_t husband, int32_t wife, std::vector<int32_t> children,
                   PackedDate date = {}, std::array<std::string, 4> place = {});

// The Smith family of the worksheet and flow tests: John Henry SMITH (ID A12; born 5 Jan 1850
// and died 2 Mar 1920 in Salem, buried in Salem without a date; two lines of notes), his father
// William SMITH, no mother, his wife Sarah JONES and their children Thomas and Emma in that chain
// order; Thomas married Lucy GRAY and has one child, Paul. Old GONE is a deleted record.
//
// John stands at johnRin. The others take the lowest RINs left, in the order of SmithRin, and
// people named Filler Person take the RINs between them and John.
FamilyDatabase smithFamily(int32_t johnRin);

// The RINs of smithFamily(rinJohn): John first, then the others.
enum SmithRin : int32_t {
    rinJohn = 1,
    rinWilliam,
    rinSarah,
    rinEmma,
    rinThomas,
    rinLucy,
    rinPaul,
    rinDeleted,
    smithFamilySize = rinDeleted,
};

// John's RIN in the worksheet examples: he comes last, after people 8 to 56 who fill the RINs
// in between.
constexpr int32_t smithRin = 57;

// Bartholomew Maximilian Alexander FITZWILLIAMSON Esquire, whose name fills most of a line.
PersonEntry longNamedHusband();
// Wanda WED (RIN 1), married on 12 Jun 1875 in Lynn, Essex, MA, USA to Bartholomew Maximilian
// Alexander FITZWILLIAMSON Esquire (RIN 2), whose spouse line is longer than a printed line.
FamilyDatabase longNameMarriage();

// The bundled sample family (sample/family.ged) as the importer reads it.
FamilyDatabase sampleFamily();

WorksheetRequest worksheetRequest(const Database& database, int32_t rin, bool includeNotes);

// Whole worksheets on each target. The printer ones run with the run's printer control, so that
// a test can chain worksheets of one run.
std::string worksheetFile(const Database& database, int32_t rin, bool includeNotes);
std::string worksheetPrint(const Database& database, int32_t rin, bool includeNotes,
                           bool compressedPrint, PrinterControl& control);

// The entries the family walk hands its target for the worksheet of rin, in their order.
std::vector<WorksheetEntry> walkedEntries(const Database& database, int32_t rin);
// The first of them of the kind; the test fails when there is none.
WorksheetEntry walkedEntry(const std::vector<WorksheetEntry>& entries, EntryKind kind);

// The lines of file or printer bytes, split at 13 10 (a last line without a line end counts).
std::vector<std::string> linesOf(std::string_view bytes);

}  // namespace kinfolio::worksheet_fixtures
