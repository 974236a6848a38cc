#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/read_pages.h"

namespace kinfolio {

void releaseReadPages(const char* begin, const char* end) {
    static const uintptr_t pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first =
        (reinterpret_cast<uintptr_t>(begin) + pageSize - 1) / pageSize * pageSize;
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) / pageSize * pageSize;
    if (first < last) {
        // The pages come back as zeros when touched again; a failure only keeps them.
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

}  // namespace kinfolio
