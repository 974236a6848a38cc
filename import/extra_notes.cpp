/*
 * Table lookups turn a tag into the label its line begins with and the plural kind the summary
 * counts it under. The kinds are tallied in KindCounts, and the summary text goes back through the
 * same table to find the singular for a count of 1. A finished ExtraItem is joined into one line
 * of text, its pointer resolved by the caller's Describer. The functions keep no state of their
 * own; what lasts between calls is in the KindCounts and ExtraItem passed in.
 */
#include "import/extra_notes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "import/gedcom_records.h"

namespace kinfolio {

namespace {

// One row of the table below. The views point at string literals, so they stay valid for the whole
// run. Rows may share a kind, as the LDS ordinances do, but must then share its singular too,
// because oneOfKind takes the first row that matches.
struct KnownTag {
    std::string_view tag, label, kind, one;  // one: the kind for a count of 1
};

// The tags of GEDCOM 5.5.1 that a line of extra notes may begin with, with the kind the summary
// counts them as.
constexpr std::array<KnownTag, 66> knownTags = {{
    {"ADOP", "Adoption", "adoptions", "adoption"},
    {"ANUL", "Annulment", "annulments", "annulment"},
    {"BAPM", "Baptism", "baptisms", "baptism"},
    {"BARM", "Bar mitzvah", "bar mitzvahs", "bar mitzvah"},
    {"BASM", "Bat mitzvah", "bat mitzvahs", "bat mitzvah"},
    {"BLES", "Blessing", "blessings", "blessing"},
    {"CHRA", "Adult christening", "adult christenings", "adult christening"},
    {"CONF", "Confirmation", "confirmations", "confirmation"},
    {"FCOM", "First communion", "first communions", "first communion"},
    {"ORDN", "Ordination", "ordinations", "ordination"},
    {"NATU", "Naturalization", "naturalizations", "naturalization"},
    {"EMIG", "Emigration", "emigrations", "emigration"},
    {"IMMI", "Immigration", "immigrations", "immigration"},
    {"CENS", "Census", "censuses", "census"},
    {"PROB", "Probate", "probates", "probate"},
    {"WILL", "Will", "wills", "will"},
    {"GRAD", "Graduation", "graduations", "graduation"},
    {"RETI", "Retirement", "retirements", "retirement"},
    {"CREM", "Cremation", "cremations", "cremation"},
    {"RESI", "Residence", "residences", "residence"},
    {"OCCU", "Occupation", "occupations", "occupation"},
    {"EDUC", "Education", "educations", "education"},
    {"RELI", "Religion", "religions", "religion"},
    {"CAST", "Caste", "castes", "caste"},
    {"DSCR", "Description", "descriptions", "description"},
    {"IDNO", "Identity number", "identity numbers", "identity number"},
    {"NATI", "Nationality", "nationalities", "nationality"},
    {"NCHI", "Number of children", "numbers of children", "number of children"},
    {"NMR", "Number of marriages", "numbers of marriages", "number of marriages"},
    {"PROP", "Property", "properties", "property"},
    {"SSN", "Social security number", "social security numbers", "social security number"},
    {"DIV", "Divorce", "divorces", "divorce"},
    {"DIVF", "Divorce filed", "divorce filings", "divorce filing"},
    {"ENGA", "Engagement", "engagements", "engagement"},
    {"MARB", "Marriage banns", "marriage banns", "marriage banns"},
    {"MARC", "Marriage contract", "marriage contracts", "marriage contract"},
    {"MARL", "Marriage licence", "marriage licences", "marriage licence"},
    {"MARS", "Marriage settlement", "marriage settlements", "marriage settlement"},
    {"MARR", "Marriage", "second marriages", "second marriage"},
    {"NAME", "Also known as", "second names", "second name"},
    {"BIRT", "Birth", "second births", "second birth"},
    {"CHR", "Christening", "second christenings", "second christening"},
    {"DEAT", "Death", "second deaths", "second death"},
    {"BURI", "Burial", "second burials", "second burial"},
    {"SOUR", "Source", "citations", "citation"},
    {"NOTE", "Note", "notes", "note"},
    {"OBJE", "Media", "media links", "media link"},
    {"ASSO", "Association", "associations", "association"},
    {"ALIA", "Alias", "aliases", "alias"},
    {"ANCI", "Ancestor interest", "ancestor interests", "ancestor interest"},
    {"DESI", "Descendant interest", "descendant interests", "descendant interest"},
    {"WWW", "Web link", "web links", "web link"},
    {"EMAIL", "E-mail", "e-mail addresses", "e-mail address"},
    {"PHON", "Phone", "phone numbers", "phone number"},
    {"FAX", "Fax", "fax numbers", "fax number"},
    {"ADDR", "Address", "addresses", "address"},
    {"NICK", "Nickname", "nicknames", "nickname"},
    {"NPFX", "Name prefix", "name prefixes", "name prefix"},
    {"SPFX", "Surname prefix", "surname prefixes", "surname prefix"},
    {"CAUS", "Cause", "causes", "cause"},
    {"BAPL", "LDS baptism", "LDS ordinances", "LDS ordinance"},
    {"CONL", "LDS confirmation", "LDS ordinances", "LDS ordinance"},
    {"ENDL", "LDS endowment", "LDS ordinances", "LDS ordinance"},
    {"SLGC", "LDS sealing to parents", "LDS ordinances", "LDS ordinance"},
    {"SLGS", "LDS sealing to spouse", "LDS ordinances", "LDS ordinance"},
    {"AFN", "Ancestral File number", "Ancestral File numbers", "Ancestral File number"},
}};

}  // namespace

// Keeps order and counts in step: each kind in the map is in order exactly once. A count of 0
// still enters a new kind, which the summary then shows with 0.
void KindCounts::add(const std::string& kind, size_t count) {
    const auto [found, inserted] = counts.try_emplace(kind, 0);
    // The map sorts by name, so the order of first appearance has to be recorded here, when the
    // kind is new.
    if (inserted) {
        order.push_back(kind);
    }
    found->second += count;
}

// Tries the table, then the fixed pairs, then the plural endings, and returns a kind it can't
// match unchanged.
std::string oneOfKind(const std::string& kind) {
    for (const KnownTag& known : knownTags) {
        if (known.kind == kind) {
            return std::string(known.one);
        }
    }
    // Kinds that belong to no row of the table and that cutting the last letter of a known ending
    // would not handle.
    for (const auto& [many, one] : {std::pair{"sources", "source"},
                                    {"repositories", "repository"},
                                    {"change dates", "change date"},
                                    {"events without date or place", "event without date or place"},
                                    {"dates not read", "date not read"}}) {
        if (kind == many) {
            return one;
        }
    }
    // Covers kinds built from a tag or a TYPE: "LVG events" becomes "LVG event", "RFN lines"
    // becomes "RFN line". The leading space makes the ending a whole word.
    for (const std::string_view plural : {" events", " facts", " lines", " records"}) {
        if (kind.ends_with(plural)) {
            return kind.substr(0, kind.size() - 1);
        }
    }
    return kind;  // "media"
}

std::string kindCountsText(const KindCounts& counts) {
    std::string text;
    for (const std::string& kind : counts.order) {
        // at() throws if order names a kind the map lacks, so fill both through add.
        const size_t count = counts.counts.at(kind);
        text += (text.empty() ? "" : ", ") + groupedNumber(count) + " " +
                (count == 1 ? oneOfKind(kind) : kind);
    }
    return text;
}

// The match is exact and case-sensitive.
TagLabel extraTagLabel(std::string_view tag) {
    for (const KnownTag& known : knownTags) {
        if (known.tag == tag) {
            return {std::string(known.label), std::string(known.kind)};
        }
    }
    // EVEN and FACT get these general names until a TYPE line below replaces them through
    // typedEventLabel.
    if (tag == "EVEN") {
        return {"Event", "other events"};
    }
    if (tag == "FACT") {
        return {"Fact", "other facts"};
    }
    // The " lines" ending is one that oneOfKind can turn into the singular.
    return {std::string(tag), std::string(tag) + " lines"};
}

// An EVEN of type "Military" gives the label "Military" and the kind "Military events"; without a
// type it falls back to "Event" and "other events".
TagLabel typedEventLabel(std::string_view tag, const std::string& type) {
    if (type.empty()) {
        return extraTagLabel(tag);
    }
    return {type, type + (tag == "FACT" ? " facts" : " events")};
}

std::string lowerFirst(std::string text) {
    // A capital second letter marks an acronym: "LDS baptism" stays as it is, while "Birth"
    // becomes "birth". The casts matter because code page 437 letters above 127 may be negative as
    // char, which isupper and tolower don't accept.
    const bool acronym = text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
    if (!text.empty() && !acronym) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// passOverBookkeeping asks this only for lines of kind other or subm, so a tag with another
// GedcomTag of its own has no effect if just added here.
bool isBookkeepingTag(std::string_view tag) {
    return tag == "CHAN" || tag == "_UID" || tag == "UID" || tag == "RFN" || tag == "SUBM" ||
           tag == "RESN";
}

// readExtraPart also skips everything nested deeper than such a tag, so LATI and LONG below a MAP
// go with it.
bool isPassedOverDetail(std::string_view tag) {
    return tag == "TIME" || tag == "MAP" || tag == "LATI" || tag == "LONG" || tag == "PEDI" ||
           tag == "QUAY" || tag == "CHAN" || tag == "_UID" || tag == "FORM" || tag == "MEDI" ||
           tag == "STAT";
}

// Collects the non-empty pieces first, so that no separator is left beside a missing one. The
// order is pointer, value, then parts.
std::string extraLineText(const ExtraItem& item, const Describer& describe) {
    std::vector<std::string> parts;
    if (!item.pointer.empty()) {
        std::string described = describe(item.pointer);
        parts.push_back(described.empty() ? item.pointer : std::move(described));
    }
    // A bare "Y" only states that the event happened, which the label already says.
    if (!item.value.empty() && item.value != "Y") {
        parts.push_back(item.value);
    }
    for (const std::string& part : item.parts) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    std::string text = item.label;
    for (size_t i = 0; i < parts.size(); ++i) {
        // With no pieces the label stands alone without a colon: DIV Y with nothing below it gives
        // "Divorce".
        text += (i == 0 ? ": " : ", ") + parts[i];
    }
    return text;
}

// Ask only once the lines below the tag have been read, since dated is set by a DATE or PLAC among
// them. Tags other than DIV always pass.
bool saysSomething(const ExtraItem& item) {
    if (item.tag == "DIV") {
        return item.value == "Y" || item.dated;
    }
    return true;
}

}  // namespace kinfolio
