#include "platform/read_pages.h"

namespace kinfolio {

// The pages of a heap block stay until the block is freed.
void releaseReadPages(const char* /*begin*/, const char* /*end*/) {}

}  // namespace kinfolio
