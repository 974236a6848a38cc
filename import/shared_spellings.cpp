#include "import/shared_spellings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/code_page_437.h"
#include "base/text.h"
#include "import/database_writer.h"
#include "import/name_tree.h"

namespace kinfolio {

namespace {

constexpr size_t listedSpellings = 5;

// Up to eight bytes (count from 1) as one word, with no byte read past them: four and four that
// may overlap, or the first, middle and last of fewer than four.
uint64_t wordOf(const char* bytes, size_t count) {
    if (count >= 4) {
        uint32_t low = 0;
        uint32_t high = 0;
        std::memcpy(&low, bytes, sizeof low);
        std::memcpy(&high, bytes + count - 4, sizeof high);
        return low | (uint64_t{high} << 32);
    }
    return static_cast<uint8_t>(bytes[0]) |
           (uint64_t{static_cast<uint8_t>(bytes[count / 2])} << 8) |
           (uint64_t{static_cast<uint8_t>(bytes[count - 1])} << 16);
}

// A hash that texts alike but for the case of a to z share: each byte with its 0x20 bit cleared
// (so a few other texts share it too; the comparison tells them apart). Eight bytes are taken at
// a time: a text of the store has at most 18.
size_t caseFreeHash(std::string_view text) {
    constexpr uint64_t caseBits = 0xDFDFDFDFDFDFDFDFULL;
    constexpr uint64_t mix = 0x9E3779B97F4A7C15ULL;
    uint64_t hash = text.size();
    for (size_t at = 0; at < text.size(); at += sizeof(uint64_t)) {
        const uint64_t word =
            wordOf(text.data() + at, std::min(sizeof(uint64_t), text.size() - at));
        hash = std::rotl((hash ^ (word & caseBits)) * mix, 29);
    }
    return static_cast<size_t>((hash * mix) >> 32);
}

// The spelling the store keeps for each text, the first one given of those alike but for case:
// views of the database's texts. A table of open addressing, since the texts are many (some
// twenty of each person) and the different ones few: most are found at once.
class KeptSpellings {
  public:
    explicit KeptSpellings(const FamilyDatabase& database) : slots_(minimumSlots) {
        forEachNameStoreText(database, [this](const std::string& text) {
            if (!text.empty()) {
                add(storedSpelling(text));
            }
        });
    }
    // The spelling the text reads back as; the text's own when the store keeps it.
    std::string_view of(std::string_view spelling) const {
        const std::string_view kept = slots_[slotOf(spelling)];
        return kept.empty() ? spelling : kept;
    }

    // Some text is given in two spellings: without, none reads back in another.
    bool varied() const { return varied_; }

  private:
    static constexpr size_t minimumSlots = 1024;  // a power of two

    // The slot that holds the spelling kept for the text, or the empty one where it would go.
    size_t slotOf(std::string_view spelling) const {
        const size_t mask = slots_.size() - 1;
        for (size_t at = caseFreeHash(spelling) & mask;; at = (at + 1) & mask) {
            const std::string_view kept = slots_[at];
            if (kept.empty() || kept == spelling || sameIgnoringCase(kept, spelling)) {
                return at;
            }
        }
    }

    void add(std::string_view spelling) {
        std::string_view& kept = slots_[slotOf(spelling)];
        if (!kept.empty()) {
            varied_ = varied_ || kept != spelling;
            return;
        }
        kept = spelling;
        // At most half the slots are taken, so that a search ends soon at an empty one.
        if (++taken_ * 2 > slots_.size()) {
            std::vector<std::string_view> old(slots_.size() * 2);
            old.swap(slots_);
            for (const std::string_view text : old) {
                if (!text.empty()) {
                    slots_[slotOf(text)] = text;
                }
            }
        }
    }

    std::vector<std::string_view> slots_;  // an empty view for a free slot
    size_t taken_ = 0;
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
    for (size_t index = 0; index < records.people.size(); ++index) {
        const PendingPerson& pending = records.people[index];
        const int rin = rins.at(index);
        if (rin == 0) {
            continue;
        }
        const PersonEntry& person = database.people[static_cast<size_t>(rin) - 1];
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
    for (size_t index = 0; index < records.families.size(); ++index) {
        const PendingFamily& pending = records.families[index];
        if (const int number = marriages.at(index); number != 0) {
            const FamilyEntry& family = database.families[static_cast<size_t>(number) - 1];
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
