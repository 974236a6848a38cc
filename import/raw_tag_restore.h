#pragma once
// Putting back what the underscore tags of an exported file carry (gedcom/raw_tags.h) into the
// entries the database writer takes: the unread bytes and exact texts of individuals and
// marriages, and the records kept as bytes (export/kept_records.h describes those tags).

#include <string>
#include <string_view>

#include "import/database_writer.h"

namespace kinfolio {

// Puts back what an underscore tag of an INDI or FAM record carries. False when the tag is none
// of the tags above; true with error set when its value is not the hex of what the tag holds
// (the entry is then left as it was).
bool restorePersonTag(PersonEntry& person, std::string_view tag, std::string_view value,
                      std::string& error);
bool restoreFamilyTag(FamilyEntry& family, std::string_view tag, std::string_view value,
                      std::string& error);

// Puts back what a kept-record tag carries. False when the tag is none of them; true with error
// set when its value is not what the tag holds (nothing is then kept).
bool restoreKeptRecord(KeptRecords& kept, std::string_view tag, std::string_view value,
                       std::string& error);

}  // namespace kinfolio
