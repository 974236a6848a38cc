#pragma once
// The surname index of the family website (index.html): every surname A to Z with the number of
// its people, each leading to the list of them (surnames/N.html, people without a surname on
// surnames/none.html), and the search form; and the search's index of every name
// (search-index.js), which search.js reads.

#include <string>
#include <vector>

#include "report/site_people.h"

namespace kinfolio {

// The people of one surname, ordered by name, then RIN.
struct SurnameGroup {
    std::string surname;  // code page 437, as the worksheet writes it; empty for no surname
    std::string page;     // the file of its list: "surnames/3.html" or "surnames/none.html"
    std::vector<int32_t> rins;
};

// Every surname of the people who have a page, A to Z (letters as their base letters), then
// the group without a surname, if any.
std::vector<SurnameGroup> surnameGroups(const SitePeople& people);

void appendIndexPage(std::string& html, const std::vector<SurnameGroup>& groups);
void appendSurnamePage(std::string& html, const SitePeople& people, const SurnameGroup& group);

// The search index: one JSON value, given to the page as the script
// "window.kinfolioSearchIndex = {...};", so that it loads from the disk too. It holds each stored
// name once (the text with a to z in capitals, the text with letters as their capital base
// letters, the sound-alike code) and each person (RIN, surname and given names as numbers of
// those names, -1 for none; name and life span), in the order kinfolio-find lists them: by the
// surname and then the given names in the name store's order, then by RIN.
void appendSearchIndex(std::string& script, const SitePeople& people);

}  // namespace kinfolio
