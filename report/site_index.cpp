/*
 * Builds the surname index, the list page of each surname and the data script of the search.
 * surnameGroups sorts the people into groups and gives each group its page path; appendIndexPage
 * links to those paths and appendSurnamePage fills the pages, so both need the groups of one call,
 * made from the same SitePeople. appendSearchIndex works apart from the groups: it numbers the
 * stored names in use, then writes the people, who refer to them by number. Database text is
 * converted from code page 437 as it is appended.
 */
#include "report/site_index.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "base/code_page_437.h"
#include "base/letter_folding.h"
#include "base/program_error.h"
#include "base/text.h"
#include "db/name_catalogue.h"
#include "db/name_store.h"
#include "report/site_html.h"

namespace kinfolio {

namespace {

std::string azCapitals(std::string_view text) {
    std::string capitals(text);
    for (char& c : capitals) {
        c = static_cast<char>(upperByte(static_cast<uint8_t>(c)));
    }
    return capitals;
}

// The heading a surname stands under: its first letter as a base letter, "Other" for the rest.
std::string letterOf(const std::string& surname) {
    // An empty surname is given the same '\0' that baseLetter returns for a byte it has no letter
    // for, so both end under "Other".
    const char letter = surname.empty() ? '\0' : baseLetter(static_cast<uint8_t>(surname[0]));
    return letter == '\0' ? std::string("Other") : std::string(1, letter);
}

void appendPersonItem(std::string& html, const SitePerson& person, int32_t rin,
                      std::string_view root) {
    // root leads from the page that holds the item to the top folder: with "../" and RIN 12 the
    // link is ../people/12.html.
    html += "<li><a href=\"";
    html += root;
    html += "people/";
    html += std::to_string(rin);
    html += ".html\">";
    appendHtmlText(html, person.name);
    html += "</a>";
    if (const std::string life = lifeSpan(person); !life.empty()) {
        html += " <span class=\"life\">";
        appendHtmlText(html, life);
        html += "</span>";
    }
    html += "</li>\n";
}

void appendGroupLink(std::string& html, const SurnameGroup& group) {
    html += "<li><a href=\"";
    // No root goes before the path, which is relative to the top folder, where the index page
    // stands.
    html += group.page;
    html += "\">";
    if (group.surname.empty()) {
        html += "Without a surname";
    } else {
        appendHtmlText(html, group.surname);
    }
    html += "</a> <span class=\"count\">(";
    html += std::to_string(group.rins.size());
    html += ")</span></li>\n";
}

// A UTF-8 text as a JSON string.
void appendJsonString(std::string& json, std::string_view cp437) {
    // The input is code page 437 and the output UTF-8, so each byte is converted before it is
    // tested for escaping.
    json += '"';
    for (const char byte : cp437) {
        const char32_t character = byte == 0 ? U' ' : cp437ToUnicode(static_cast<uint8_t>(byte));
        if (character == U'"' || character == U'\\') {
            json += '\\';
            json += static_cast<char>(character);
        } else if (character < 0x20) {
            json += "\\u00";
            json += "0123456789abcdef"[character >> 4];
            json += "0123456789abcdef"[character & 0xF];
        } else if (character == U'<') {
            // Escaped so that no name can form a closing script tag; a JSON reader gets the same
            // character back.
            json += "\\u003c";
        } else {
            appendUtf8(json, character);
        }
    }
    json += '"';
}

// The section's id is the target of the index.html#search link that appendPageStart puts in the
// navigation, so the two must change together.
constexpr std::string_view searchForm =
    "<section id=\"search\" aria-labelledby=\"search-heading\">\n"
    "<h2 id=\"search-heading\">Search</h2>\n"
    "<form id=\"search-form\" class=\"search\" action=\"index.html\">\n"
    "<p><label for=\"surname\">Surname</label>\n"
    "<input id=\"surname\" name=\"surname\" type=\"search\" autocomplete=\"off\" required></p>\n"
    "<p><label for=\"given\">Given name (may be left empty)</label>\n"
    "<input id=\"given\" name=\"given\" type=\"search\" autocomplete=\"off\"></p>\n"
    "<fieldset><legend>Names that</legend>\n"
    "<label><input type=\"radio\" name=\"how\" value=\"part\" checked> hold the text "
    "(accents aside)</label>\n"
    "<label><input type=\"radio\" name=\"how\" value=\"sound\"> sound alike "
    "(Soundex)</label>\n"
    "</fieldset>\n"
    "<p><button type=\"submit\">Find</button></p>\n"
    "</form>\n"
    "<noscript><p>The search needs JavaScript; the surnames below need nothing.</p></noscript>\n"
    "<p id=\"search-status\" role=\"status\"></p>\n"
    "<ol id=\"search-results\" class=\"people\"></ol>\n"
    "</section>\n";

}  // namespace

std::vector<SurnameGroup> surnameGroups(const SitePeople& people) {
    // Positions are kept rather than pointers, since groups may move its elements as it grows.
    // They hold until the sort below and are not used after it.
    std::map<std::string, size_t> groupOf;
    std::vector<SurnameGroup> groups;
    for (size_t rin = 1; rin < people.byRin.size(); ++rin) {
        const SitePerson& person = people.byRin[rin];
        if (!person.present) {
            continue;
        }
        // groups.size() is taken before the push, so a new surname gets the position its group is
        // about to fill. Surnames match by exact bytes: spellings that differ by an accent form
        // separate groups.
        const auto [at, added] = groupOf.try_emplace(person.surname, groups.size());
        if (added) {
            groups.push_back({person.surname, {}, {}});
        }
        groups[at->second].rins.push_back(static_cast<int32_t>(rin));
    }
    const auto sortKey = [](const std::string& text) {
        // false sorts before true, which puts the empty surname last. Surnames that fold alike are
        // ordered by their own bytes: MULLER (U is 0x55) comes before MÜLLER (Ü is 0x9A).
        return std::make_tuple(text.empty(), foldedText(text), text);
    };
    std::sort(groups.begin(), groups.end(), [&](const SurnameGroup& a, const SurnameGroup& b) {
        return sortKey(a.surname) < sortKey(b.surname);
    });
    int number = 0;
    for (SurnameGroup& group : groups) {
        // number advances for named groups alone, in sorted order: ADAMS, BAKER and the empty
        // surname get surnames/1.html, surnames/2.html and surnames/none.html. A surname added to
        // the database can shift the numbers of those behind it, so a path is good for one run of
        // the site.
        group.page = group.surname.empty() ? std::string("surnames/none.html")
                                           : "surnames/" + std::to_string(++number) + ".html";
        // The RINs were gathered in rising order, and a stable sort keeps that order among people
        // whose folded names are equal.
        std::stable_sort(group.rins.begin(), group.rins.end(), [&](int32_t a, int32_t b) {
            return foldedText(people.byRin[static_cast<size_t>(a)].name) <
                   foldedText(people.byRin[static_cast<size_t>(b)].name);
        });
    }
    return groups;
}

void appendIndexPage(std::string& html, const std::vector<SurnameGroup>& groups) {
    const PageFrame frame{.title = "Surnames", .root = "", .withSearch = true};
    appendPageStart(html, frame);
    size_t people = 0;
    for (const SurnameGroup& group : groups) {
        people += group.rins.size();
    }
    html += "<h1>Surnames</h1>\n<p>";
    html += std::to_string(people);
    html += people == 1 ? " person, " : " people, ";
    html += std::to_string(groups.size());
    html += groups.size() == 1 ? " surname.</p>\n" : " surnames.</p>\n";
    html += searchForm;
    html +=
        "<section aria-labelledby=\"surnames-heading\">\n<h2 id=\"surnames-heading\">Every "
        "surname</h2>\n";
    std::string letter;
    bool listOpen = false;
    for (const SurnameGroup& group : groups) {
        const std::string heading =
            group.surname.empty() ? std::string("Without a surname") : letterOf(group.surname);
        // A change of heading closes the list before it and opens the next, so the groups must
        // come sorted. No heading is empty, so the first group opens a list.
        if (heading != letter) {
            if (listOpen) {
                html += "</ul>\n";
            }
            letter = heading;
            // The heading needs no escaping: it is a fixed text or a single base letter.
            html += "<h3>" + heading + "</h3>\n<ul class=\"surnames\">\n";
            listOpen = true;
        }
        appendGroupLink(html, group);
    }
    if (listOpen) {
        html += "</ul>\n";
    }
    html += "</section>\n";
    appendPageEnd(html, frame);
}

void appendSurnamePage(std::string& html, const SitePeople& people, const SurnameGroup& group) {
    // Escaped once here, since both the frame's title and the h1 take the text as it stands.
    const std::string title =
        group.surname.empty() ? std::string("Without a surname") : htmlText(group.surname);
    const PageFrame frame{.title = title, .root = "../", .withSearch = false};
    appendPageStart(html, frame);
    html += "<h1>" + title + "</h1>\n<ol class=\"people\">\n";
    for (const int32_t rin : group.rins) {
        appendPersonItem(html, people.byRin[static_cast<size_t>(rin)], rin, "../");
    }
    html += "</ol>\n";
    appendPageEnd(html, frame);
}

void appendSearchIndex(std::string& script, const SitePeople& people) {
    // The names as kinfolio-find knows them: those the tree of the store leads to.
    std::vector<StoredName> stored;
    try {
        // An exception leaves stored empty, not half filled: the name numbers below are then all
        // -1, while people keep their written name and life span.
        stored = readStoredNames(people.database);
    } catch (const ProgramError&) {
        // A store whose tree cannot be walked gives the search no names; the pages are there.
    }
    // Only the names that stand as a surname or a given name are of use to the search.
    std::vector<bool> used(32768, false);
    for (const SitePerson& person : people.byRin) {
        const IndividualRecord& r = person.record;
        for (const NameRef ref : {r.surname, r.given1, r.given2, r.given3}) {
            // Refs of zero or below must not be used as an index; the tables have slots for 0 to
            // 32767. Names that only deleted people carry stay unmarked.
            if (person.present && ref > 0) {
                used[static_cast<size_t>(ref)] = true;
            }
        }
    }
    std::vector<int32_t> numberOf(32768, -1);
    // Points into stored, as do the views in listed, so stored must stay unchanged until the sort
    // of listed is done.
    std::vector<const std::string*> textOf(32768, nullptr);
    script += "window.kinfolioSearchIndex = {\"names\":[";
    int32_t count = 0;
    for (const StoredName& name : stored) {
        // A ref that turns up twice keeps its first number and is written once.
        if (name.ref <= 0 || !used[static_cast<size_t>(name.ref)] ||
            numberOf[static_cast<size_t>(name.ref)] >= 0) {
            continue;
        }
        // The number is the name's position in the array being written, from 0: if refs 40 and 7
        // are the first two in use, they get 0 and 1.
        numberOf[static_cast<size_t>(name.ref)] = count;
        textOf[static_cast<size_t>(name.ref)] = &name.text;
        script += count++ == 0 ? "[" : ",\n[";
        appendJsonString(script, azCapitals(name.text));
        script += ',';
        appendJsonString(script, foldedText(name.text));
        script += ']';
    }
    script += "],\n\"people\":[";
    struct Listed {
        std::array<std::string_view, 4> texts;  // surname, given 1 to 3
        int32_t rin;
    };
    std::vector<Listed> listed;
    // A ref that the walk of the store did not deliver counts as empty text, just like a missing
    // name.
    const auto text = [&](NameRef ref) -> std::string_view {
        return ref > 0 && textOf[static_cast<size_t>(ref)] != nullptr
                   ? std::string_view(*textOf[static_cast<size_t>(ref)])
                   : std::string_view();
    };
    for (size_t rin = 1; rin < people.byRin.size(); ++rin) {
        const SitePerson& person = people.byRin[rin];
        if (person.present) {
            const IndividualRecord& r = person.record;
            listed.push_back({{text(r.surname), text(r.given1), text(r.given2), text(r.given3)},
                              static_cast<int32_t>(rin)});
        }
    }
    // The surname decides first, then the given names in turn. The RIN breaks the remaining ties,
    // so people with equal names come out in a fixed order.
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
        for (size_t i = 0; i < a.texts.size(); ++i) {
            if (const int order = compareNameTexts(a.texts[i], b.texts[i]); order != 0) {
                return order < 0;
            }
        }
        return a.rin < b.rin;
    });
    const auto number = [&](NameRef ref) {
        return ref > 0 ? numberOf[static_cast<size_t>(ref)] : -1;
    };
    bool first = true;
    for (const Listed& entry : listed) {
        const SitePerson& person = people.byRin[static_cast<size_t>(entry.rin)];
        const IndividualRecord& r = person.record;
        script += first ? "[" : ",\n[";
        first = false;
        // RIN 12 with surname number 0 and first given name number 3 gives 12,0,3,-1,-1, and then
        // the name and life span. Each number can take a comma after it because those two strings
        // follow.
        for (const int32_t value :
             {entry.rin, number(r.surname), number(r.given1), number(r.given2), number(r.given3)}) {
            script += std::to_string(value);
            script += ',';
        }
        appendJsonString(script, person.name);
        script += ',';
        appendJsonString(script, lifeSpan(person));
        script += ']';
    }
    script += "]};\n";
}

}  // namespace kinfolio
