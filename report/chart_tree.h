#pragma once
// The people of a pedigree chart (a person and their ancestors) and of a descendant chart, as
// the charts' writers lay them out (chart_text.h, chart_drawing.h).
//
// The links are the export's (export/export_links.h): a person's parents are the husband and
// wife of the family that lists the person as a child, a person's families are their chain, and
// a family's children its sibling chain, so a chart holds what a program that reads the GEDCOM
// export sees. Names, dates and places are written as the worksheet writes them (code page 437).
//
// A person met a second time (cousins who married, an ancestor on both sides) is a reference to
// the first place ("see 12", "see 1.2.1") and is not followed again; a person met again among
// their own ancestors or descendants is a loop in the links: the chart ends there with a marker,
// and the loop is one of the chart's problems.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "export/export_links.h"

namespace kinfolio {

// What a chart shows of one person.
struct ChartPerson {
    int32_t rin = 0;
    std::string name;       // the full name, as the worksheet writes it
    std::string birthDate;  // formatDate: never empty, a leading blank
    std::string birthPlace;
    std::string deathDate;
    std::string deathPlace;
};

// The database as the charts read it: held in memory, with its links checked once.
struct ChartSource {
    Database database;
    ExportLinks links;
    std::vector<int32_t> personAt;  // by RIN: the index in links.people, -1 for none
    std::vector<int32_t> familyAt;  // by marriage number: the index in links.families, -1
};

// The source of a database held in memory (loadDatabase).
ChartSource chartSource(const Database& held);

// True when the RIN is a person of the links (in range, not deleted).
bool chartHasPerson(const ChartSource& source, int32_t rin);

ChartPerson chartPerson(const ChartSource& source, int32_t rin);

inline constexpr int mostChartGenerations = 10;
// A page of a pedigree holds four generations; its last one's parents go on another page.
inline constexpr int pedigreeGenerationsPerChart = 4;

struct PedigreeEntry {
    uint32_t number =
        0;              // the Ahnentafel number: the person 1, the father of n 2n, the mother 2n+1
    int32_t rin = 0;    // 0: nobody on record
    uint32_t see = 0;   // the number where the person already stands; 0 for none
    bool loop = false;  // the person is their own ancestor: the chart ends here
    int continuedOn = 0;  // the chart that goes on with the person's ancestors; 0 for none
};

struct PedigreePage {
    int number = 0;           // from 1
    uint32_t root = 1;        // the Ahnentafel number of its first person
    int firstGeneration = 1;  // the generation of the root (the person is generation 1)
    int generations = 1;      // on this page, up to pedigreeGenerationsPerChart
    int continuedFrom = 0;    // the page on which the root stands last; 0 for the first
};

struct Pedigree {
    int generations = 0;
    std::vector<PedigreeEntry> entries;  // by Ahnentafel number; entries[0] unused
    std::vector<PedigreePage> pages;
    std::map<int32_t, ChartPerson> people;
    std::vector<std::string> problems;  // one line each: "RIN 12: ..."
};

// The pedigree of a person of the source over generations (1 to mostChartGenerations).
Pedigree buildPedigree(const ChartSource& source, int32_t rin, int generations);

// The entry of a number, or nullptr when nobody stands there.
const PedigreeEntry* pedigreeEntry(const Pedigree& pedigree, uint32_t number);

enum class DescendantKind { person, spouse };

struct DescendantEntry {
    DescendantKind kind = DescendantKind::person;
    int generation = 1;  // the person is 1; a spouse has the generation of their partner
    std::string number;  // the register number of a person: "1", "1.2", "1.2.1"; empty for a spouse
    int32_t rin = 0;
    std::string see;           // the number of the person's first place; empty for none
    bool loop = false;         // the person is their own descendant: the chart ends here
    std::string marriageDate;  // of a spouse: the marriage, as the worksheet writes it
    std::string marriagePlace;
};

struct Descendants {
    int generations = 0;
    std::vector<DescendantEntry> entries;  // in the order they are written
    std::map<int32_t, ChartPerson> people;
    std::vector<std::string> problems;
};

// The descendants of a person of the source over generations (1 to mostChartGenerations): each
// person with their spouses, the children of each marriage after its spouse, numbered in the
// order of the families and of their sibling chains.
Descendants buildDescendants(const ChartSource& source, int32_t rin, int generations);

}  // namespace kinfolio
