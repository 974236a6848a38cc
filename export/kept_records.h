#pragma once
// The records an exported file keeps as bytes: the header records (record 1) of INDIV2.DAT,
// MARR2.DAT and NAME2.DAT, when they hold more than the database writer's own, and the records of
// deleted individuals. No GEDCOM record stands for them, so they ride as underscore tags on the
// individuals (raw_tags.h): the headers on the last one, each deleted record on the individual
// before it (on the first one when none is before it).
//
//   1 _INDIVHEAD <hex>        the 92 bytes of record 1 of INDIV2.DAT
//   1 _MARRHEAD <hex>         the 28 bytes of record 1 of MARR2.DAT
//   1 _NAMEHEAD <hex>         the 21 bytes of record 1 of NAME2.DAT (read for a name of reference
//   0) 1 _DELETED <RIN> <hex>    the 92 bytes of a deleted individual
//
// A deleted record's name, place and note references lead into the name store and the notes of
// the database it came from; the rebuilt database numbers its texts anew, so the import writes
// them as 0 and keeps every other byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.h"

namespace kinfolio {

// The header tag lines, when a header holds more than the writer's own for its count.
std::string keptHeaderLines(const Database& database);

// The _DELETED lines of the deleted individuals from RIN first to RIN last, when their bytes hold
// more than a deleted record the import makes.
std::string keptDeletedLines(const Database& database, int32_t first, int32_t last);

}  // namespace kinfolio
