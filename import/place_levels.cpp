#include "import/place_levels.h"

#include <algorithm>
#include <string>

#include "base/text.h"

namespace kinfolio {

namespace {

// The words of a place form for each level, in capitals: the names programs give the levels of
// their places in English.
struct LevelWord {
    std::string_view word;
    size_t level;
};

constexpr LevelWord levelWords[] = {
    {"CITY", 0},       {"TOWN", 0},   {"VILLAGE", 0},  {"HAMLET", 0},       {"PLACE", 0},
    {"LOCALITY", 0},   {"PARISH", 0}, {"TOWNSHIP", 0}, {"MUNICIPALITY", 0}, {"COUNTY", 1},
    {"DISTRICT", 1},   {"SHIRE", 1},  {"STATE", 2},    {"PROVINCE", 2},     {"REGION", 2},
    {"DEPARTMENT", 2}, {"CANTON", 2}, {"COUNTRY", 3},  {"NATION", 3},
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::vector<size_t>> placeFormLevels(std::string_view form) {
    std::vector<size_t> levels;
    std::array<bool, placeLevelCount> named{};
    for (size_t start = 0; start <= form.size();) {
        const size_t comma = std::min(form.find(',', start), form.size());
        const std::string word = upperCase(std::string(trimmed(form.substr(start, comma - start))));
        const auto found = std::find_if(std::begin(levelWords), std::end(levelWords),
                                        [&](const LevelWord& entry) { return entry.word == word; });
        if (found == std::end(levelWords) || named[found->level]) {
            return std::nullopt;
        }
        named[found->level] = true;
        levels.push_back(found->level);
        start = comma + 1;
    }
    return levels;
}

std::array<size_t, placeLevelCount> placeLevelsOf(size_t count, const std::vector<size_t>* form) {
    std::array<size_t, placeLevelCount> levels{0, 1, 2, 3};
    if (form != nullptr && count <= form->size()) {
        std::copy_n(form->begin(), count, levels.begin());
        return levels;
    }
    if (count >= placeLevelCount || count == 0) {
        return levels;
    }
    // The last level is the country, the first (of two or three) the city, and the one between
    // of three the state.
    levels[count - 1] = placeLevelCount - 1;
    if (count == 3) {
        levels[1] = placeLevelCount - 2;
    }
    return levels;
}

}  // namespace kinfolio
