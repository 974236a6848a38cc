#include "import/shared_spellings.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/text.h"
#include "import/database_writer.h"
#include "import/name_tree.h"

namespace kinfolio {

namespace {

constexpr size_t listedSpellings = 5;

// The spelling the store keeps for each text, by the text in capitals: the first one given.
class KeptSpellings {
  public:
    explicit KeptSpellings(const FamilyDatabase& database) {
        for (const std::string& text : nameStoreTexts(database)) {
            if (!text.empty()) {
                std::string spelling(storedSpelling(text));
                kept_.try_emplace(upperCase(spelling), std::move(spelling));
            }
        }
    }
    // The spelling the text reads back as; the text's own when the store keeps it.
    const std::string& of(const std::string& spelling) const {
        const auto found = kept_.find(upperCase(spelling));
        return found == kept_.end() ? spelling : found->second;
    }

  private:
    std::unordered_map<std::string, std::string> kept_;
};

struct SpellingReport {
    const KeptSpellings& kept;
    ImportRun& run;
    size_t count = 0;
    std::vector<std::pair<std::string, std::string>> examples;  // UTF-8: given, kept
    std::vector<std::string> exampleTexts;
    bool moreExamples = false;  // a spelling change that is not among the examples

    // The text of the field (what, "the surname") of the record (who, "@I5@ (Leroy Smith)").
    void check(const std::string& text, const char* what, const std::string& who,
               const std::string& xref, int line) {
        if (text.empty()) {
            return;
        }
        const std::string spelling(storedSpelling(text));
        const std::string& stored = kept.of(spelling);
        if (stored == spelling) {
            return;
        }
        ++count;
        const std::string given = cp437ToUtf8(spelling);
        const std::string shown = cp437ToUtf8(stored);
        const std::string change = std::string(what) + " \"" + given + "\" is stored as \"" +
                                   shown + "\", the spelling given first";
        run.result.details.push_back(
            {"spelling", "line " + std::to_string(line) + ": " + who + ": " + change});
        if (run.options.fullReport) {
            run.result.report.push_back({line, xref, "spelling: " + change});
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
                                   std::to_string(line) + ")");
        }
    }

    void checkPlace(const std::array<std::string, 4>& place, const char* what,
                    const std::string& who, const std::string& xref, int line) {
        for (const std::string& level : place) {
            check(level, what, who, xref, line);
        }
    }
};

std::string personWords(const PendingPerson& pending, const PersonEntry& person) {
    std::string name;
    for (const std::string* part :
         {&person.given1, &person.given2, &person.given3, &person.surname}) {
        if (!part->empty()) {
            name += (name.empty() ? "" : " ") + cp437ToUtf8(*part);
        }
    }
    return name.empty() ? pending.xref : pending.xref + " (" + name + ")";
}

}  // namespace

void reportSharedSpellings(const GedcomRecords& records, const XrefNumbers& rins,
                           const XrefNumbers& marriages, ImportRun& run) {
    const FamilyDatabase& database = run.result.database;
    const KeptSpellings kept(database);
    SpellingReport report{kept, run, 0, {}, {}, false};
    for (const PendingPerson& pending : records.people) {
        const auto rin = rins.find(pending.xref);
        if (rin == rins.end()) {
            continue;
        }
        const PersonEntry& person = database.people[static_cast<size_t>(rin->second) - 1];
        const std::string who = personWords(pending, person);
        report.check(person.surname, "the surname", who, pending.xref, pending.line);
        for (const std::string* given : {&person.given1, &person.given2, &person.given3}) {
            report.check(*given, "the given name", who, pending.xref, pending.line);
        }
        report.check(person.title, "the title", who, pending.xref, pending.line);
        report.checkPlace(person.birth.place, "the birth place", who, pending.xref, pending.line);
        report.checkPlace(person.christening.place, "the christening place", who, pending.xref,
                          pending.line);
        report.checkPlace(person.death.place, "the death place", who, pending.xref, pending.line);
        report.checkPlace(person.burial.place, "the burial place", who, pending.xref, pending.line);
    }
    for (const PendingFamily& pending : records.families) {
        if (const auto number = marriages.find(pending.xref); number != marriages.end()) {
            const FamilyEntry& family = database.families[static_cast<size_t>(number->second) - 1];
            report.checkPlace(family.place, "the marriage place", pending.xref, pending.xref,
                              pending.line);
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
