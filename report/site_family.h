#pragma once
// The family of one person as the website's page shows it: what the family walk of the
// worksheet hands its target, gathered by whom each entry names, with the places where the
// database's chains came back on themselves and where the walk could not go on.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/site_people.h"

namespace kinfolio {

struct SiteEvent {
    std::string date;  // without the underscores of empty fields
    std::string place;
};

struct SiteChildMarriage {
    int32_t spouse = 0;  // 0: nobody on record
    SiteEvent marriage;
    std::vector<int32_t> grandchildren;  // in the worksheet's order
    bool grandchildrenComeBack = false;
};

struct SiteChild {
    int32_t rin = 0;
    std::vector<SiteChildMarriage> marriages;
    bool marriagesComeBack = false;
};

struct SiteMarriage {
    int32_t spouse = 0;  // 0: nobody on record
    SiteEvent marriage;
    std::vector<SiteChild> children;  // in birth order, undated ones last in the walk's order
    bool childrenComeBack = false;
};

struct SiteFamily {
    std::array<SiteEvent, 4> events;  // in the order of Event
    int32_t father = 0;
    int32_t mother = 0;
    std::vector<SiteMarriage> marriages;
    bool marriagesComeBack = false;
    std::string failure;  // why the walk stopped before its end; empty when it did not
};

// The family of a person who has a page (linkedPerson is not null for rin).
SiteFamily gatherSiteFamily(const SitePeople& people, int32_t rin);

}  // namespace kinfolio
