#pragma once
// A typed name or place as the NameRef of the identical text in the name store NAME2.DAT.
//
// The walk starts at node 1 and follows the store's sorted tree: texts compare after a-z become
// A-Z, byte by byte as unsigned values, a prefix sorting first. Only the whole text matches, blanks
// included; the node's text keeps its trailing blanks. The store is opened for each lookup and
// nothing is kept between lookups. A tree whose links lead back to a node already visited ends
// the walk as not found. A link that reads as a negative number is refused by the read (error 63).

#include <string>
#include <string_view>

#include "db/individual_record.h"
#include "ui/console.h"

namespace kinfolio {

// The node of the text, 0 when the store does not hold it. Shows nothing.
NameRef storedNameRef(const Database& database, std::string_view text);

// As storedNameRef; a text that is not in the store is reported at row 23 in the colours in force
// ("Name not found in NAME2.DAT.  Hit <Enter>"), any key clears the message, and the result is 0.
NameRef findNameRef(Console& console, const Database& database, std::string_view text);

}  // namespace kinfolio
