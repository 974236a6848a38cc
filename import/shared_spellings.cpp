#include "import/shared_spellings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/text.h"
#include "import/database_writer.h"
#include "import/name_tree.h"

namespace kinfolio {

namespace {

constexpr size_t listedSpellings = 5;

// Texts alike but for the case of a to z, as one key.
struct CaseFreeHash {
    size_t operator()(std::string_view text) const {
        size_t hash = 14695981039346656037ULL;
        for (const char c : text) {
            hash = (hash ^ upperByte(static_cast<uint8_t>(c))) * 1099511628211ULL;
        }
        return hash;
    }
};

struct CaseFreeEqual {
    bool operator()(std::string_view text, std::string_view otherText) const {
        return sameIgnoringCase(text, otherText);
    }
};

// The spelling the store keeps for each text, by the text in capitals: the first one given. Views
// of the database's texts.
class KeptSpellings {
  public:
    explicit KeptSpellings(const FamilyDatabase& database) {
        forEachNameStoreText(database, [this](const std::string& text) {
            if (!text.empty()) {
                const std::string_view spelling = storedSpelling(text);
                const auto [kept, added] = kept_.insert(spelling);
                varied_ = varied_ || (!added && *kept != spelling);
            }
        });
    }
    // The spelling the text reads back as; the text's own when the store keeps it.
    std::string_view of(std::string_view spelling) const {
        const auto found = kept_.find(spelling);
        return found == kept_.end() ? spelling : *found;
    }

    // Some text is given in two spellings: without, none reads back in another.
    bool varied() const { return varied_; }

  private:
    std::unordered_set<std::string_view, CaseFreeHash, CaseFreeEqual> kept_;
    bool varied_ = false;
};

std::string personWords(const std::string& xref, const PersonEntry& person) {
    std::string name;
    for (const std::string* part :
         {&person.given1, &person.given2, &person.given3, &person.surname}) {
        if (!part->empty()) {
            name += (name.empty() ? "" : " ") + cp437ToUtf8(*part);
        }
    }
    return name.empty() ? xref : xref + " (" + name + ")";
}

// The record a text belongs to, named in words only when one of its texts is told about.
struct SpellingOwner {
    const std::string& xref;
    int line;
    const PersonEntry* person;  // none for a family
    std::optional<std::string> words;

    // "@I5@ (Leroy Smith)" for a person, the cross-reference for a family.
    const std::string& who() {
        if (!words) {
            words = person == nullptr ? xref : personWords(xref, *person);
        }
        return *words;
    }
};

struct SpellingReport {
    const KeptSpellings& kept;
    ImportRun& run;
    size_t count = 0;
    std::vector<std::pair<std::string, std::string>> examples;  // UTF-8: given, kept
    std::vector<std::string> exampleTexts;
    bool moreExamples = false;  // a spelling change that is not among the examples

    // The text of the field (what, "the surname") of the record.
    void check(const std::string& text, const char* what, SpellingOwner& owner) {
        if (text.empty()) {
            return;
        }
        const std::string_view spelling = storedSpelling(text);
        const std::string_view stored = kept.of(spelling);
        if (stored == spelling) {
            return;
        }
        ++count;
        const std::string& who = owner.who();
        const std::string given = cp437ToUtf8(spelling);
        const std::string shown = cp437ToUtf8(stored);
        const std::string change = std::string(what) + " \"" + given + "\" is stored as \"" +
                                   shown + "\", the spelling given first";
        run.result.details.push_back(
            {"spelling", "line " + std::to_string(owner.line) + ": " + who + ": " + change});
        if (run.options.fullReport) {
            run.result.report.push_back({owner.line, owner.xref, "spelling: " + change});
        }
        std::pair<std::string, std::string> example{given, shown};
        if (std::find(examples.begin(), examples.end(), example) != examples.end()) {
            return;
        }
        if (examples.size() == listedSpellings) {
            moreExamples = true;
        } else {
            examples.push_back(std::move(example));
            exampleTexts.push_back("\"" + given + "\" as \"" + shown + "\" (" + who + ", line " +
                                   std::to_string(owner.line) + ")");
        }
    }

    void checkPlace(const std::array<std::string, 4>& place, const char* what,
                    SpellingOwner& owner) {
        for (const std::string& level : place) {
            check(level, what, owner);
        }
    }
};

}  // namespace

void reportSharedSpellings(const GedcomRecords& records, const XrefNumbers& rins,
                           const XrefNumbers& marriages, ImportRun& run) {
    const FamilyDatabase& database = run.result.database;
    const KeptSpellings kept(database);
    if (!kept.varied()) {
        return;
    }
    SpellingReport report{kept, run, 0, {}, {}, false};
    for (const PendingPerson& pending : records.people) {
        const auto rin = rins.find(pending.xref);
        if (rin == rins.end()) {
            continue;
        }
        const PersonEntry& person = database.people[static_cast<size_t>(rin->second) - 1];
        SpellingOwner owner{pending.xref, pending.line, &person, std::nullopt};
        report.check(person.surname, "the surname", owner);
        for (const std::string* given : {&person.given1, &person.given2, &person.given3}) {
            report.check(*given, "the given name", owner);
        }
        report.check(person.title, "the title", owner);
        report.checkPlace(person.birth.place, "the birth place", owner);
        report.checkPlace(person.christening.place, "the christening place", owner);
        report.checkPlace(person.death.place, "the death place", owner);
        report.checkPlace(person.burial.place, "the burial place", owner);
    }
    for (const PendingFamily& pending : records.families) {
        if (const auto number = marriages.find(pending.xref); number != marriages.end()) {
            const FamilyEntry& family = database.families[static_cast<size_t>(number->second) - 1];
            SpellingOwner owner{pending.xref, pending.line, nullptr, std::nullopt};
            report.checkPlace(family.place, "the marriage place", owner);
        }
    }
    if (report.count == 0) {
        return;
    }
    std::string list;
    for (const std::string& example : report.exampleTexts) {
        list += (list.empty() ? "" : ", ") + example;
    }
    run.result.warnings.push_back(
        {"spellings", groupedNumber(report.count) +
                          (report.count == 1 ? " name or place is" : " names and places are") +
                          " stored in the spelling of another that differs from it only in case, "
                          "since a database keeps one text for both: " +
                          list + (report.moreExamples ? ", ..." : "")});
}

}  // namespace kinfolio
