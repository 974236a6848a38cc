/*
 * Builds a tree of people from Gramps XML by searching the text for tags, without an XML parser.
 * The XML links its records by handle, so lookup tables are filled first and the people are put
 * together last. The order matters: events copy place titles and families copy person ids, so
 * places must come before events and ids before families. A handle missing from a table reads as
 * an empty entry and raises no error.
 */
#include "tests/support/gramps_tree.h"

#include "tests/support/gedcom_judges.h"

namespace kinfolio {

namespace {

// Each element <tag ...>...</tag> (or <tag .../>) of the text, whole.
std::vector<std::string> elements(const std::string& xml, const std::string& tag) {
    std::vector<std::string> found;
    // The space after the tag keeps "event" from matching "<events>" or "<eventref".
    const std::string open = "<" + tag + " ";
    const std::string close = "</" + tag + ">";
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t headEnd = xml.find('>', at);
        size_t end = headEnd + 1;
        // A slash before ">" means the element closes itself and has no end tag to look for.
        // Otherwise it runs to the first end tag of that name, so elements of one tag must not be
        // nested in each other.
        if (xml[headEnd - 1] != '/') {
            end = xml.find(close, at) + close.size();
        }
        found.push_back(xml.substr(at, end - at));
    }
    return found;
}

// Takes the first value found in the element, its own head included. A missing tag or attribute
// gives an empty string, which the callers use as "not given".
std::string attribute(const std::string& element, const std::string& tag, const std::string& name) {
    const std::vector<std::string> values = xmlAttributeValues(element, tag, name);
    return values.empty() ? "" : values.front();
}

std::vector<std::string> attributes(const std::string& element, const std::string& tag,
                                    const std::string& name) {
    return xmlAttributeValues(element, tag, name);
}

// The text of <tag>text</tag>, XML entities turned back into their characters.
std::string content(const std::string& element, const std::string& tag) {
    // Only a tag without attributes matches, and only its first occurrence is read.
    const size_t open = element.find("<" + tag + ">");
    if (open == std::string::npos) {
        return "";
    }
    const size_t start = open + tag.size() + 2;
    const std::string raw = element.substr(start, element.find("</" + tag + ">", start) - start);
    // Wrapping the text as an attribute of a made-up element lets xmlAttributeValues turn the
    // entities back: "A &amp; B" comes out as "A & B".
    return xmlAttributeValues("<x v=\"" + raw + "\">", "x", "v").front();
}

// "1864-10-02" as "2 OCT 1864", "1864-10" as "OCT 1864", "1864" as it is.
std::string dayMonthYear(const std::string& value) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const std::string year = value.substr(0, 4);
    // Too short to hold a month; an empty value comes back empty.
    if (value.size() < 7) {
        return year;
    }
    const int month = std::stoi(value.substr(5, 2));
    std::string text = std::string(months[month - 1]) + " " + year;
    // A day of "00" stands for an unknown day, so "1864-10-00" becomes "OCT 1864". The number
    // conversion below drops a leading zero.
    if (value.size() >= 10 && value.substr(8, 2) != "00") {
        text = std::to_string(std::stoi(value.substr(8, 2))) + " " + text;
    }
    return text;
}

// Tries a single date, then a range or span, then plain text; an event with none of them gives an
// empty string.
std::string dateOf(const std::string& event) {
    if (event.find("<dateval ") != std::string::npos) {
        const std::string type = attribute(event, "dateval", "type");
        const std::string quality = attribute(event, "dateval", "quality");
        std::string prefix = type == "about"    ? "ABT "
                             : type == "before" ? "BEF "
                             : type == "after"  ? "AFT "
                                                : "";
        // The quality replaces the prefix taken from the type and is not added to it: type "about"
        // with quality "estimated" and value "1864" gives "EST 1864".
        if (quality == "estimated") {
            prefix = "EST ";
        }
        if (quality == "calculated") {
            prefix = "CAL ";
        }
        return prefix + dayMonthYear(attribute(event, "dateval", "val"));
    }
    for (const char* span : {"daterange", "datespan"}) {
        if (event.find(std::string("<") + span + " ") != std::string::npos) {
            // The name is compared as a std::string because comparing two char pointers would
            // compare addresses. A daterange from 1860 to 1865 reads "BET 1860 AND 1865", a
            // datespan "FROM 1860 TO 1865".
            return std::string(span == std::string("daterange") ? "BET " : "FROM ") +
                   dayMonthYear(attribute(event, span, "start")) +
                   (span == std::string("daterange") ? " AND " : " TO ") +
                   dayMonthYear(attribute(event, span, "stop"));
        }
    }
    return attribute(event, "datestr", "val");
}

}  // namespace

GrampsTree readGrampsTree(const std::string& xml) {
    std::map<std::string, std::string> places;  // title by handle
    for (const std::string& place : elements(xml, "placeobj")) {
        places[attribute(place, "placeobj", "handle")] = content(place, "ptitle");
    }
    std::map<std::string, std::pair<std::string, GrampsEvent>> events;  // type and event by handle
    for (const std::string& event : elements(xml, "event")) {
        // An event without a place looks up the empty handle and so gets an empty title.
        events[attribute(event, "event", "handle")] = {
            content(event, "type"), {dateOf(event), places[attribute(event, "place", "hlink")]}};
    }
    std::map<std::string, std::string> ids;  // Gramps id of each person's handle
    const std::vector<std::string> people = elements(xml, "person");
    for (const std::string& person : people) {
        ids[attribute(person, "person", "handle")] = attribute(person, "person", "id");
    }
    // Holds the Gramps ids of the parents, not their handles, so they can be compared with a
    // person's id and used as keys of the finished tree. An absent parent is an empty string.
    struct Family {
        std::string father, mother;
    };
    std::map<std::string, Family> families;
    GrampsTree tree;
    for (const std::string& family : elements(xml, "family")) {
        families[attribute(family, "family", "handle")] = {
            ids[attribute(family, "father", "hlink")], ids[attribute(family, "mother", "hlink")]};
        ++tree.families;
    }
    for (const std::string& element : people) {
        GrampsPerson person;
        person.gender = content(element, "gender");
        person.given = content(element, "first");
        person.surname = content(element, "surname");
        const std::string id = attribute(element, "person", "id");
        for (const std::string& handle : attributes(element, "eventref", "hlink")) {
            const auto& [type, event] = events[handle];
            // The first birth that has a date or a place wins. An event with neither leaves the
            // slot open for the next one; deaths follow the same rule.
            if (type == "Birth" && person.birth.date.empty() && person.birth.place.empty()) {
                person.birth = event;
            }
            if (type == "Death" && person.death.date.empty() && person.death.place.empty()) {
                person.death = event;
            }
        }
        const std::vector<std::string> parents = attributes(element, "childof", "hlink");
        if (!parents.empty()) {
            // Only the first set of parents is kept when a person is a child in several families.
            person.father = families[parents.front()].father;
            person.mother = families[parents.front()].mother;
        }
        for (const std::string& handle : attributes(element, "parentin", "hlink")) {
            const Family& family = families[handle];
            // The spouse is whichever parent is not this person: in a family of I1 and I2, I1 gets
            // I2 and I2 gets I1. A family with one parent adds an empty string, so the list keeps
            // one entry per family.
            person.spouses.push_back(family.father == id ? family.mother : family.father);
        }
        tree.people[id] = person;
    }
    return tree;
}

}  // namespace kinfolio
