/*
 * Counts the processors this process may run on from the set bits of its affinity mask: 0x0F gives
 * 4.
 */
#include <windows.h>

#include <bitset>
#include <thread>

#include "platform/processors.h"

namespace kinfolio {

unsigned usableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    }
    // hardware_concurrency returns 0 when the count is unknown.
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? online : 1;
}

}  // namespace kinfolio
