/*
 * Writes one person's web page by appending HTML to a single string, section after section.
 * appendPersonPage gathers the family once, bundles references to the people, the output and the
 * problem list in a PageWriting, and hands that to the section writers in page order. Where a
 * section meets a broken link, a chain that returns or notes that cannot be read, it writes a
 * marker, ends that list and still closes its tags, so the later sections follow in sound markup.
 * The pedigree looks up the older generations itself, from the same people.
 */
#include "report/site_person_page.h"

#include <array>
#include <string_view>

#include "base/program_error.h"
#include "db/notes.h"
#include "report/site_family.h"
#include "report/site_html.h"

namespace kinfolio {

namespace {

// appendEvents pairs these names with family.events by index, so their order must match the order
// of that array; moving one alone would mislabel the dates.
constexpr std::array<std::string_view, 4> eventNames = {"Birth", "Christening", "Death", "Burial"};

// What the page is written with: the people, the page's own RIN and its problems.
struct PageWriting {
    const SitePeople& people;
    int32_t rin;
    std::vector<std::string>& problems;
    std::string& html;

    // Both methods are const and yet change the output: the members are references, and const does
    // not extend to what they refer to.
    void problem(const std::string& text) const {
        problems.push_back("RIN " + std::to_string(rin) + ": " + text);
    }
    // The text goes in unescaped, so callers pass only fixed words and numbers; anything read from
    // the database has to go through appendHtmlText instead.
    void marker(std::string_view text) const {
        html += "<span class=\"damaged\">[";
        html += text;
        html += "]</span>";
    }
};

void appendNumber(std::string& html, int32_t number) {
    html += std::to_string(number);
}

// A link to the person's page with the life span beside it; true when the person has a page.
// Otherwise the marker of the missing record, and its problem, for the role ("the father").
bool appendPersonLink(const PageWriting& page, int32_t rin, std::string_view linkClass,
                      std::string_view role) {
    std::string& html = page.html;
    // Zero means that no link is recorded, which is no damage: it returns true, so the callers
    // carry on with the rest of their list.
    if (rin == 0) {
        html += "<span class=\"none\">not on record</span>";
        return true;
    }
    const SitePerson* person = linkedPerson(page.people, rin);
    if (person == nullptr) {
        // byRin is indexed by RIN, so the range tells the two causes apart. With a size of 101, an
        // absent RIN 100 is reported as deleted, while 101 or -3 is reported as not in the
        // database.
        const bool deleted = rin >= 1 && rin < static_cast<int32_t>(page.people.byRin.size());
        const std::string why = deleted ? " is a deleted record" : " is not in the database";
        page.problem(std::string(role) + ", RIN " + std::to_string(rin) + "," + why);
        page.marker("RIN " + std::to_string(rin) + why);
        return false;
    }
    html += "<a class=\"";
    html += linkClass;
    html += "\" href=\"";
    // The bare file name is enough because the person pages lie in one folder: RIN 12 links to
    // 12.html.
    appendNumber(html, rin);
    html += ".html\">";
    appendHtmlText(html, person->name);
    html += "</a>";
    if (const std::string life = lifeSpan(*person); !life.empty()) {
        html += " <span class=\"life\">";
        appendHtmlText(html, life);
        html += "</span>";
    }
    return true;
}

void appendEventText(std::string& html, const SiteEvent& event) {
    appendHtmlText(html, event.date);
    // The comma stands only between two filled parts; a date or a place alone is written without
    // it.
    if (!event.date.empty() && !event.place.empty()) {
        html += ", ";
    }
    appendHtmlText(html, event.place);
}

// Writes a list item, so the caller must have its list still open. The person's own marriages are
// not in a list and write their marker as a paragraph instead.
void appendComesBack(const PageWriting& page, std::string_view what) {
    page.problem(std::string(what) + " come back to a record already listed");
    page.html += "<li>";
    page.marker(std::string(what) + " come back here; the rest is left out");
    page.html += "</li>\n";
}

void appendHeading(const PageWriting& page, const SitePerson& person) {
    std::string& html = page.html;
    html += "<h1>";
    appendHtmlText(html, person.name);
    html += "</h1>\n<p class=\"facts\">Sex: ";
    // Sex is a single character without a terminator, hence the view of length 1. It is escaped
    // like other text, so a stray '<' in a record cannot open a tag.
    if (person.sex == 0) {
        html += "not known";
    } else {
        appendHtmlText(html, std::string_view(&person.sex, 1));
    }
    // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the hex
    // escape, which would otherwise take in a following letter from A to F.
    html += " \xc2\xb7 RIN ";
    appendNumber(html, page.rin);
    const std::string_view id = idTextOf(person.record);
    if (!id.empty()) {
        html += " \xc2\xb7 ID ";
        appendHtmlText(html, id);
    }
    html += "</p>\n";
    if (person.cutShort) {
        page.problem("INDIV2.DAT ends inside the record; the rest reads as zero bytes");
        html += "<p>";
        page.marker("the file ends inside this record");
        html += "</p>\n";
    }
}

void appendEvents(const PageWriting& page, const SiteFamily& family) {
    std::string& html = page.html;
    html += "<h2>Events</h2>\n<dl class=\"events\">\n";
    for (size_t i = 0; i < eventNames.size(); ++i) {
        html += "<dt>";
        html += eventNames[i];
        html += "</dt><dd>";
        const SiteEvent& event = family.events[i];
        if (event.date.empty() && event.place.empty()) {
            html += "<span class=\"none\">not known</span>";
        } else {
            appendEventText(html, event);
        }
        html += "</dd>\n";
    }
    html += "</dl>\n";
}

void appendParents(const PageWriting& page, const SiteFamily& family) {
    std::string& html = page.html;
    html += "<h2>Parents</h2>\n<ul class=\"parents\">\n<li>Father: ";
    const bool fatherFound = appendPersonLink(page, family.father, "parent", "the father");
    html += "</li>\n";
    // A father of 0 counts as found, so the mother is still listed. Only a broken link to the
    // father ends the list before her.
    if (fatherFound) {
        html += "<li>Mother: ";
        appendPersonLink(page, family.mother, "parent", "the mother");
        html += "</li>\n";
    }
    html += "</ul>\n";
}

void appendChildMarriages(const PageWriting& page, const SiteChild& child) {
    std::string& html = page.html;
    // A chain can come back with no marriage listed; the list is then still opened, to hold the
    // marker.
    if (child.marriages.empty() && !child.marriagesComeBack) {
        return;
    }
    html += "<ul class=\"child-marriages\">\n";
    for (const SiteChildMarriage& marriage : child.marriages) {
        html += "<li>Spouse: ";
        // The break skips the end of the loop body, so the item is closed here first; the outer
        // list is closed after the loop either way.
        if (!appendPersonLink(page, marriage.spouse, "child-spouse", "a child's spouse")) {
            html += "</li>\n";
            break;
        }
        if (!marriage.marriage.date.empty() || !marriage.marriage.place.empty()) {
            html += "; married ";
            appendEventText(html, marriage.marriage);
        }
        if (!marriage.grandchildren.empty() || marriage.grandchildrenComeBack) {
            html += "\n<ul class=\"grandchildren\">\n";
            for (const int32_t grandchild : marriage.grandchildren) {
                html += "<li>Grandchild: ";
                const bool found = appendPersonLink(page, grandchild, "grandchild", "a grandchild");
                html += "</li>\n";
                if (!found) {
                    break;
                }
            }
            if (marriage.grandchildrenComeBack) {
                appendComesBack(page, "the grandchildren");
            }
            html += "</ul>\n";
        }
        html += "</li>\n";
    }
    if (child.marriagesComeBack) {
        appendComesBack(page, "a child's marriages");
    }
    html += "</ul>\n";
}

void appendMarriages(const PageWriting& page, const SiteFamily& family) {
    std::string& html = page.html;
    html += "<h2>Marriages</h2>\n";
    if (family.marriages.empty() && !family.marriagesComeBack) {
        html += "<p class=\"none\">No marriage on record.</p>\n";
    }
    // Numbers the marriages from 1 in the order they were gathered, not by date.
    int number = 0;
    for (const SiteMarriage& marriage : family.marriages) {
        html += "<section class=\"marriage\">\n<h3>Marriage ";
        appendNumber(html, ++number);
        html += "</h3>\n<p>Spouse: ";
        const bool spouseFound = appendPersonLink(page, marriage.spouse, "spouse", "a spouse");
        html += "</p>\n";
        // A broken spouse link leaves out this marriage's date and children and every marriage
        // after it. The section is closed by hand because the break passes over the closing tag
        // below.
        if (!spouseFound) {
            html += "</section>\n";
            break;
        }
        html += "<p>Married: ";
        if (marriage.marriage.date.empty() && marriage.marriage.place.empty()) {
            html += "<span class=\"none\">not known</span>";
        } else {
            appendEventText(html, marriage.marriage);
        }
        html += "</p>\n";
        if (!marriage.children.empty() || marriage.childrenComeBack) {
            html += "<h4>Children</h4>\n<ol class=\"children\">\n";
            for (const SiteChild& child : marriage.children) {
                html += "<li>";
                const bool found = appendPersonLink(page, child.rin, "child", "a child");
                // The child's marriages nest inside the child's own list item, so they are written
                // before it is closed, and only for a child that has a page.
                if (found) {
                    appendChildMarriages(page, child);
                }
                html += "</li>\n";
                if (!found) {
                    break;
                }
            }
            if (marriage.childrenComeBack) {
                appendComesBack(page, "the children");
            }
            html += "</ol>\n";
        }
        html += "</section>\n";
    }
    if (family.marriagesComeBack) {
        page.problem("the marriages come back to a marriage already listed");
        html += "<p>";
        page.marker("the marriages come back here; the rest is left out");
        html += "</p>\n";
    }
    // The failure arrives as text, not as an exception, so the marriages gathered before it are
    // already on the page. Its wording goes to the problems only; the reader sees a general
    // marker.
    if (!family.failure.empty()) {
        page.problem("the family cannot be read further (" + family.failure + ")");
        html += "<p>";
        page.marker("the rest of the family cannot be read");
        html += "</p>\n";
    }
}

// The pedigree as 15 boxes in the order of an ancestor table (1 the person, 2n the father and
// 2n + 1 the mother of n), written depth first, so that it reads as an outline where the boxes
// cannot stand side by side.
struct Pedigree {
    // Slot 0 stays unused so that the index equals the ancestor number; 0 in a slot means nobody
    // is recorded there.
    std::array<int32_t, 16> rins{};
};

void appendAncestor(const PageWriting& page, const Pedigree& pedigree, size_t slot) {
    std::string& html = page.html;
    const int32_t rin = pedigree.rins[slot];
    // An empty slot gets no box, and nothing above it is visited either.
    if (rin == 0) {
        return;
    }
    html += "<li class=\"box a";
    appendNumber(html, static_cast<int32_t>(slot));
    html += "\">";
    bool comesBack = false;
    // Halving the slot walks down the line of descent: slot 13 is compared with 6, 3 and 1. Only
    // that line counts, so an ancestor reached through both father and mother is drawn twice
    // without being reported.
    for (size_t below = slot / 2; below >= 1; below /= 2) {
        comesBack = comesBack || pedigree.rins[below] == rin;
    }
    const SitePerson* person = linkedPerson(page.people, rin);
    if (comesBack) {
        page.problem("RIN " + std::to_string(rin) + " is among its own ancestors");
        page.marker("RIN " + std::to_string(rin) + " again: its ancestors come back here");
    } else if (slot == 1 || person == nullptr) {
        // The person's own box is no link; a missing parent has its marker from the parents.
        if (person == nullptr) {
            page.marker("RIN " + std::to_string(rin) + " is not there");
        } else {
            appendHtmlText(html, person->name);
        }
    } else {
        html += "<a href=\"";
        appendNumber(html, rin);
        html += ".html\">";
        appendHtmlText(html, person->name);
        html += "</a>";
        if (const std::string life = lifeSpan(*person); !life.empty()) {
            html += "<br><span class=\"life\">";
            appendHtmlText(html, life);
            html += "</span>";
        }
    }
    html += "</li>\n";
    // The slots above a repeated person may well be filled, since appendPedigree does not look for
    // loops; this return is what keeps them off the page.
    if (comesBack || person == nullptr) {
        return;
    }
    for (const size_t parent : {slot * 2, slot * 2 + 1}) {
        // Slots 8 to 15 have their parents at 16 and beyond, so the bound ends the recursion after
        // four generations.
        if (parent < pedigree.rins.size()) {
            appendAncestor(page, pedigree, parent);
        }
    }
}

void appendPedigree(const PageWriting& page, const SiteFamily& family) {
    Pedigree pedigree;
    pedigree.rins[1] = page.rin;
    pedigree.rins[2] = family.father;
    pedigree.rins[3] = family.mother;
    // The rising order matters: slot 2 fills 4 and 5 before slot 4 is read to fill 8 and 9. Slot 7
    // fills 14 and 15, the last two.
    for (size_t slot = 2; slot < 8; ++slot) {
        const SitePerson* person = linkedPerson(page.people, pedigree.rins[slot]);
        if (person != nullptr) {
            pedigree.rins[slot * 2] = person->father;
            pedigree.rins[slot * 2 + 1] = person->mother;
        }
    }
    // With neither parent recorded the tree would be the person alone, so the heading is left out
    // too.
    if (pedigree.rins[2] == 0 && pedigree.rins[3] == 0) {
        return;
    }
    page.html += "<h2>Pedigree</h2>\n<ul class=\"pedigree\">\n";
    appendAncestor(page, pedigree, 1);
    page.html += "</ul>\n";
}

void appendNotes(const PageWriting& page, NoteRef notesRef) {
    if (notesRef == 0) {
        return;
    }
    std::string& html = page.html;
    html += "<h2>Notes</h2>\n<div class=\"notes\">\n";
    // A line may arrive in several pieces; they collect here until endLine turns them into one
    // paragraph.
    std::string line;
    const auto endLine = [&] {
        if (withoutEmptyWords(line).empty()) {
            line.clear();
            return;
        }
        html += "<p>";
        appendHtmlText(html, line);
        html += "</p>\n";
        line.clear();
    };
    try {
        walkNotes(page.people.database, notesRef,
                  {[&](std::string_view text) { line += text; }, endLine});
        // Writes a last line that came without a line end. If the line was already ended, nothing
        // is held and no paragraph is added.
        endLine();
    } catch (const ProgramError& error) {
        // Keeps the part of the line read before the failure, ahead of the marker.
        endLine();
        page.problem("the notes cannot be read further (error " +
                     std::to_string(errorNumber(error.code)) + ", " +
                     std::string(errorMeaning(error.code)) + ")");
        html += "<p>";
        page.marker("the rest of the notes cannot be read");
        html += "</p>\n";
    }
    html += "</div>\n";
}

}  // namespace

void appendPersonPage(std::string& html, const SitePeople& people, int32_t rin,
                      std::vector<std::string>& problems) {
    // The index is not checked here: the caller must pass the RIN of a present person, as
    // writeSite does.
    const SitePerson& person = people.byRin[static_cast<size_t>(rin)];
    const PageWriting page{people, rin, problems, html};
    const SiteFamily family = gatherSiteFamily(people, rin);
    // The page lies one folder below the site's root, hence "../". The title is escaped
    // beforehand, and the same frame serves both the start and the end of the page.
    const PageFrame frame{.title = htmlText(person.name), .root = "../", .withSearch = false};
    appendPageStart(html, frame);
    appendHeading(page, person);
    appendEvents(page, family);
    appendParents(page, family);
    appendMarriages(page, family);
    appendPedigree(page, family);
    appendNotes(page, person.record.notesRef);
    appendPageEnd(html, frame);
}

}  // namespace kinfolio
