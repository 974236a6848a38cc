#pragma once
// Memory a program has read for the last time, given back to the system before the block that
// holds it is freed: a large text read from front to back then takes no more room than the part
// still to be read.

namespace kinfolio {

// Gives back the whole pages within [begin, end), which the program does not read again (they
// read as zeros or as they were, whichever the system does). The block stays the program's to
// free. Nothing happens on a system that cannot give pages back.
void releaseReadPages(const char* begin, const char* end);

}  // namespace kinfolio
