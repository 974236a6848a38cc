/*
 * Counts the processors this process may run on, preferring its affinity mask, which can hold
 * fewer than the machine has.
 */
#include <sched.h>

#include <thread>

#include "platform/processors.h"

namespace kinfolio {

unsigned usableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, so the result is kept at 1 or
    // more.
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

}  // namespace kinfolio
