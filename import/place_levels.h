#pragma once
// Which of the four levels of a database place (city, county, state, country) each level of a
// family file's place goes to.
//
// A place of four levels fills them in order. A place of fewer keeps its last level as the
// country and its first as the city, the levels between filling towards the left: "Great Falls,
// MT, USA" is city Great Falls, state MT, country USA, as places are written from the smallest to
// the largest. A file whose header gives the form of its places (HEAD PLAC FORM, such as "Town,
// Parish, County, Country" or "City, State, Country") has its places read by that form instead,
// when each word of it names one of the four levels. A place of more levels than four, or than
// its form, keeps its first four in order.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace kinfolio {

constexpr size_t placeLevelCount = 4;

// The level (0 city, 1 county, 2 state, 3 country) of each word of a place form, in order;
// nothing when a word names none of them, or two words name the same level.
std::optional<std::vector<size_t>> placeFormLevels(std::string_view form);

// The database level of each of the count levels of a place (count from 1 to 4), by the file's
// form when it has one that names them.
std::array<size_t, placeLevelCount> placeLevelsOf(size_t count, const std::vector<size_t>* form);

}  // namespace kinfolio
