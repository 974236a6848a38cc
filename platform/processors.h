#pragma once
// The processors this program may run on: those the system lets it use (a process held to some
// processors counts only those), at least 1.

namespace kinfolio {

unsigned usableProcessors();

}  // namespace kinfolio
