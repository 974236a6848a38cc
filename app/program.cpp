#include "app/program.h"

namespace kinfolio {

int runOnTerminal() { return 0; }

}  // namespace kinfolio
