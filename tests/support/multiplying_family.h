#pragma once
// A small database whose worksheet is enormous: every chain is finite and free of loops, but the
// chains share their members, so the walk writes width^4 grandchild entries.
//
//   RIN 1            the starting individual (M), married width times to RIN 2
//   RIN 2            the wife of every marriage (F)
//   RINs 3 to w+2    the children (M): one sibling chain, shared by all of RIN 1's marriages;
//                    each child's first marriage is the same chain of width marriages to RIN 2
//   RINs w+3 to 2w+2 the grandchildren: one sibling chain, shared by all of those marriages
//
// It is built by the database writer (one family per marriage) and then patched so that the
// marriages share their children and the children share their marriages. With width 30 the four
// files take about 8 KB and the worksheet runs to 810,000 grandchild entries.

#include <string>

#include "import/database_writer.h"

namespace kinfolio {

constexpr int32_t multiplyingStartRin = 1;

// note: the text of RIN 1's notes (empty: none).
DatabaseImage multiplyingFamily(int width, const std::string& note = {});

}  // namespace kinfolio
