#include "import/extra_notes.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "import/gedcom_records.h"

namespace kinfolio {

namespace {

struct KnownTag {
    std::string_view tag, label, kind;
};

// The tags of GEDCOM 5.5.1 that a line of extra notes may begin with, with the kind the summary
// counts them as.
constexpr std::array<KnownTag, 66> knownTags = {{
    {"ADOP", "Adoption", "adoptions"},
    {"ANUL", "Annulment", "annulments"},
    {"BAPM", "Baptism", "baptisms"},
    {"BARM", "Bar mitzvah", "bar mitzvahs"},
    {"BASM", "Bat mitzvah", "bat mitzvahs"},
    {"BLES", "Blessing", "blessings"},
    {"CHRA", "Adult christening", "adult christenings"},
    {"CONF", "Confirmation", "confirmations"},
    {"FCOM", "First communion", "first communions"},
    {"ORDN", "Ordination", "ordinations"},
    {"NATU", "Naturalization", "naturalizations"},
    {"EMIG", "Emigration", "emigrations"},
    {"IMMI", "Immigration", "immigrations"},
    {"CENS", "Census", "censuses"},
    {"PROB", "Probate", "probates"},
    {"WILL", "Will", "wills"},
    {"GRAD", "Graduation", "graduations"},
    {"RETI", "Retirement", "retirements"},
    {"CREM", "Cremation", "cremations"},
    {"RESI", "Residence", "residences"},
    {"OCCU", "Occupation", "occupations"},
    {"EDUC", "Education", "educations"},
    {"RELI", "Religion", "religions"},
    {"CAST", "Caste", "castes"},
    {"DSCR", "Description", "descriptions"},
    {"IDNO", "Identity number", "identity numbers"},
    {"NATI", "Nationality", "nationalities"},
    {"NCHI", "Number of children", "numbers of children"},
    {"NMR", "Number of marriages", "numbers of marriages"},
    {"PROP", "Property", "properties"},
    {"SSN", "Social security number", "social security numbers"},
    {"DIV", "Divorce", "divorces"},
    {"DIVF", "Divorce filed", "divorce filings"},
    {"ENGA", "Engagement", "engagements"},
    {"MARB", "Marriage banns", "marriage banns"},
    {"MARC", "Marriage contract", "marriage contracts"},
    {"MARL", "Marriage licence", "marriage licences"},
    {"MARS", "Marriage settlement", "marriage settlements"},
    {"MARR", "Marriage", "second marriages"},
    {"NAME", "Also known as", "second names"},
    {"BIRT", "Birth", "second births"},
    {"CHR", "Christening", "second christenings"},
    {"DEAT", "Death", "second deaths"},
    {"BURI", "Burial", "second burials"},
    {"SOUR", "Source", "citations"},
    {"NOTE", "Note", "notes"},
    {"OBJE", "Media", "media links"},
    {"ASSO", "Association", "associations"},
    {"ALIA", "Alias", "aliases"},
    {"ANCI", "Ancestor interest", "ancestor interests"},
    {"DESI", "Descendant interest", "descendant interests"},
    {"WWW", "Web link", "web links"},
    {"EMAIL", "E-mail", "e-mail addresses"},
    {"PHON", "Phone", "phone numbers"},
    {"FAX", "Fax", "fax numbers"},
    {"ADDR", "Address", "addresses"},
    {"NICK", "Nickname", "nicknames"},
    {"NPFX", "Name prefix", "name prefixes"},
    {"SPFX", "Surname prefix", "surname prefixes"},
    {"CAUS", "Cause", "causes"},
    {"BAPL", "LDS baptism", "LDS ordinances"},
    {"CONL", "LDS confirmation", "LDS ordinances"},
    {"ENDL", "LDS endowment", "LDS ordinances"},
    {"SLGC", "LDS sealing to parents", "LDS ordinances"},
    {"SLGS", "LDS sealing to spouse", "LDS ordinances"},
    {"AFN", "Ancestral File number", "Ancestral File numbers"},
}};

}  // namespace

void KindCounts::add(const std::string& kind, size_t count) {
    const auto [found, inserted] = counts.try_emplace(kind, 0);
    if (inserted) {
        order.push_back(kind);
    }
    found->second += count;
}

std::string kindCountsText(const KindCounts& counts) {
    std::string text;
    for (const std::string& kind : counts.order) {
        text += (text.empty() ? "" : ", ") + groupedNumber(counts.counts.at(kind)) + " " + kind;
    }
    return text;
}

TagLabel extraTagLabel(std::string_view tag) {
    for (const KnownTag& known : knownTags) {
        if (known.tag == tag) {
            return {std::string(known.label), std::string(known.kind)};
        }
    }
    if (tag == "EVEN") {
        return {"Event", "other events"};
    }
    if (tag == "FACT") {
        return {"Fact", "other facts"};
    }
    return {std::string(tag), std::string(tag) + " lines"};
}

TagLabel typedEventLabel(std::string_view tag, const std::string& type) {
    if (type.empty()) {
        return extraTagLabel(tag);
    }
    return {type, type + (tag == "FACT" ? " facts" : " events")};
}

std::string lowerFirst(std::string text) {
    const bool acronym = text.size() > 1 && std::isupper(static_cast<unsigned char>(text[1]));
    if (!text.empty() && !acronym) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

bool isBookkeepingTag(std::string_view tag) {
    return tag == "CHAN" || tag == "_UID" || tag == "UID" || tag == "RFN" || tag == "SUBM" ||
           tag == "RESN";
}

bool isPassedOverDetail(std::string_view tag) {
    return tag == "TIME" || tag == "MAP" || tag == "LATI" || tag == "LONG" || tag == "PEDI" ||
           tag == "QUAY" || tag == "CHAN" || tag == "_UID" || tag == "FORM" || tag == "MEDI" ||
           tag == "STAT";
}

std::string extraLineText(const ExtraItem& item,
                          const std::map<std::string, std::string>& descriptions) {
    std::vector<std::string> parts;
    if (!item.pointer.empty()) {
        const auto described = descriptions.find(item.pointer);
        parts.push_back(described != descriptions.end() && !described->second.empty()
                            ? described->second
                            : item.pointer);
    }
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
        text += (i == 0 ? ": " : ", ") + parts[i];
    }
    return text;
}

bool saysSomething(const ExtraItem& item) {
    if (item.tag == "DIV") {
        return item.value == "Y" || item.dated;
    }
    return true;
}

}  // namespace kinfolio
