#pragma once
// A large generated family database for the export's round trip, its outside judges and its
// benchmark: the same people for the same arguments, every time.
//
// Every stored form appears many times over: names with accented letters, a title now and then,
// one to three given names; all four events with exact dates, month and year, year alone,
// BEF/ABT/AFT, double years, day and month without a year, every status word (STILLBORN, INFANT
// and CHILD on deaths), and packed dates no GEDCOM date carries; places with empty levels in the
// middle and at the end; IDs; notes of several lines, some longer than a GEDCOM line, some with
// "@"; unread bytes in individuals and marriages; sex bytes other than M and F; deleted records;
// families with up to four children, second marriages, and marriage chains out of family order.

#include <cstdint>

#include "import/database_writer.h"

namespace kinfolio {

FamilyDatabase generatedFamilyDatabase(int32_t people, bool withNotes = true);

}  // namespace kinfolio
