/*
 * Fills words_ from argv in order, program name included, before pointAtWords runs once over the
 * complete list.
 */
#include "platform/program_arguments.h"

namespace kinfolio {

ProgramArguments::ProgramArguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        words_.emplace_back(argv[i]);
    }
    pointAtWords();
}

}  // namespace kinfolio
