/*
 * Points an argv-style, null-terminated array into words_, whose strings must then stay unchanged.
 */
#include "platform/program_arguments.h"

namespace kinfolio {

void ProgramArguments::pointAtWords() {
    pointers_.clear();
    for (std::string& word : words_) {
        pointers_.push_back(word.data());
    }
    pointers_.push_back(nullptr);
}

}  // namespace kinfolio
