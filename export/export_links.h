#pragma once
// The individuals and marriages of a database, with their links checked for the export: what a
// family lists and what its members point back to agree, and every link leads to a record that is
// exported.
//
// Individuals are RINs 1 to the header count that the file holds and that are not deleted;
// marriages are the numbers 1 to the header count whose record holds anything. A family's
// husband and wife are kept when they are such individuals; its children are its sibling chain,
// each child kept when its parents' marriage is the family. A person's marriages are its chain
// (by the side it stands on in each marriage), then any family that names it without being in
// the chain. Whatever is left out is a problem: "RIN 12: ..." or "marriage 3: ...". Chains that
// come back to a record end there.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/individual_record.h"
#include "db/marriage_record.h"

namespace kinfolio {

// A run of numbers in ExportLinks::numbers.
struct NumberRun {
    uint32_t first = 0;
    uint32_t count = 0;
};

// The record itself is decoded where it is written.
struct ExportPerson {
    int32_t rin = 0;
    int32_t childOf = 0;    // the family that lists it as a child; 0 = none
    NumberRun spouseOf;     // its families as husband or wife, in chain order
    bool cutShort = false;  // the file ends inside the record
};

struct ExportFamily {
    int32_t number = 0;
    MarriageRecord record;
    int32_t husband = 0;  // 0 when none or left out
    int32_t wife = 0;
    NumberRun children;  // RINs in sibling chain order
};

struct ExportLinks {
    std::vector<ExportPerson> people;    // in RIN order
    std::vector<ExportFamily> families;  // in marriage order
    std::vector<int32_t> numbers;        // the runs of spouseOf and children, all in one place
    int32_t individualCount = 0;         // the header counts, as far as the files hold them
    int32_t marriageCount = 0;
    std::vector<std::string> problems;
};

ExportLinks gatherExportLinks(const Database& database);

inline std::span<const int32_t> linkedNumbers(const ExportLinks& links, NumberRun run) {
    return std::span<const int32_t>(links.numbers).subspan(run.first, run.count);
}

}  // namespace kinfolio
