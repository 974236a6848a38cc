/*
 * Gathers one person's family for the website by running the worksheet walk into a target that
 * stores the entries instead of printing them. The walk names no owner for an entry, so position
 * decides: a child goes to the latest marriage, a child's spouse to the latest child, a grandchild
 * to that child's latest marriage. Only when the walk is over are the children of each marriage
 * sorted by birth, since sorting earlier would change which child is the latest. A program error
 * during the walk becomes a text in the result, beside what was gathered until then.
 */
#include "report/site_family.h"

#include <algorithm>

#include "base/program_error.h"
#include "report/worksheet.h"

namespace kinfolio {

namespace {

SiteEvent siteEvent(const WorksheetEntry& entry) {
    return {withoutEmptyWords(entry.dateText), withoutEmptyPlaceLevels(entry.placeText)};
}

// Takes the walk's entries into the family, each under the one before it that it belongs to.
class FamilyGathering : public WorksheetTarget {
  public:
    // Keeps a reference, so the family must outlive the target; the walk's results appear in it
    // directly.
    explicit FamilyGathering(SiteFamily& family) : family_(family) {}

    // Headings and notes are dropped: the family is built from the entries alone.
    void beginWorksheet() override {}
    void endWorksheet() override {}
    void writeText(std::string_view /*text*/) override {}
    void writeLine(std::string_view /*text*/) override {}

    void writeEntry(const WorksheetEntry& entry) override {
        // All kinds are listed without a default, so that the compiler can warn when a new one is
        // added and not handled here.
        switch (entry.kind) {
            case EntryKind::birth:
            case EntryKind::christening:
            case EntryKind::death:
            case EntryKind::burial:
                family_.events[eventIndex(eventOf(entry.kind))] = siteEvent(entry);
                break;
            case EntryKind::father:
                family_.father = entry.rin;
                break;
            case EntryKind::mother:
                family_.mother = entry.rin;
                break;
            case EntryKind::spouse:
                family_.marriages.push_back(
                    {.spouse = entry.rin, .marriage = siteEvent(entry), .children = {}});
                break;
            case EntryKind::child:
                // back() on an empty list is undefined, so a child that comes before any marriage
                // is left out.
                if (!family_.marriages.empty()) {
                    family_.marriages.back().children.push_back(
                        {.rin = entry.rin, .marriages = {}});
                }
                break;
            case EntryKind::childSpouse:
                if (SiteChild* child = lastChild()) {
                    child->marriages.push_back(
                        {.spouse = entry.rin, .marriage = siteEvent(entry), .grandchildren = {}});
                }
                break;
            case EntryKind::grandchild:
                if (SiteChildMarriage* marriage = lastChildMarriage()) {
                    marriage->grandchildren.push_back(entry.rin);
                }
                break;
            // These kinds add nothing; a person or child without a marriage shows as an empty
            // list.
            case EntryKind::title:
            case EntryKind::rinLine:
            case EntryKind::childNoMarriage:
            case EntryKind::noMarriage:
                break;
        }
    }

    // Sets the mark on the owner of the list concerned, found as in writeEntry by being the
    // latest. It therefore has to be called before the walk writes the next owner: a mark for
    // grandchildren given after another childSpouse entry would land on the wrong marriage.
    void chainComesBack(EntryKind kind) override {
        switch (kind) {
            case EntryKind::spouse:
                family_.marriagesComeBack = true;
                break;
            case EntryKind::child:
                if (!family_.marriages.empty()) {
                    family_.marriages.back().childrenComeBack = true;
                }
                break;
            case EntryKind::childSpouse:
                if (SiteChild* child = lastChild()) {
                    child->marriagesComeBack = true;
                }
                break;
            case EntryKind::grandchild:
                if (SiteChildMarriage* marriage = lastChildMarriage()) {
                    marriage->grandchildrenComeBack = true;
                }
                break;
            default:
                break;
        }
    }

  private:
    // Birth is covered by the default; writeEntry calls this for the four event kinds only.
    static Event eventOf(EntryKind kind) {
        switch (kind) {
            case EntryKind::christening:
                return Event::christening;
            case EntryKind::death:
                return Event::death;
            case EntryKind::burial:
                return Event::burial;
            default:
                return Event::birth;
        }
    }
    // The pointer goes into a vector and holds only until an entry is added to it or to a list
    // around it, so callers use it at once and do not keep it.
    SiteChild* lastChild() {
        if (family_.marriages.empty() || family_.marriages.back().children.empty()) {
            return nullptr;
        }
        return &family_.marriages.back().children.back();
    }
    SiteChildMarriage* lastChildMarriage() {
        SiteChild* child = lastChild();
        // Null when there is no child yet or the latest one has no marriage; an earlier child's
        // marriage is not taken instead.
        return child == nullptr || child->marriages.empty() ? nullptr : &child->marriages.back();
    }

    SiteFamily& family_;
};

// Children with a year of birth first, by date; the others after them in the walk's order.
void putInBirthOrder(const SitePeople& people, std::vector<SiteChild>& children) {
    const auto order = [&](const SiteChild& child) {
        const SitePerson* person = linkedPerson(people, child.rin);
        // Somebody not on record or without a birth order gets the largest key: keys 0, 30, 20
        // come out as 20, 30, 0.
        return person == nullptr || person->birthOrder == 0 ? INT32_MAX : person->birthOrder;
    };
    // The sort must be stable, or children with equal keys, the undated ones above all, would lose
    // the walk's order.
    std::stable_sort(children.begin(), children.end(),
                     [&](const SiteChild& a, const SiteChild& b) { return order(a) < order(b); });
}

}  // namespace

SiteFamily gatherSiteFamily(const SitePeople& people, int32_t rin) {
    SiteFamily family;
    FamilyGathering gathering(family);
    // rin is used as an index without a check, so the caller must pass one that lies within byRin.
    const WorksheetRequest request{.database = people.database,
                                   .counts = people.counts,
                                   .startRin = rin,
                                   .startIndividual = people.byRin[static_cast<size_t>(rin)].record,
                                   .includeNotes = false};
    try {
        writeWorksheet(request, gathering);
    } catch (const ProgramError& error) {
        // Only the message is set; marriages and events stored before the error stay in the
        // family.
        family.failure = "error " + std::to_string(errorNumber(error.code)) + ", " +
                         std::string(errorMeaning(error.code));
    }
    // Runs after a failed walk too, so a partly gathered family is in birth order as well.
    // Grandchildren keep the walk's order.
    for (SiteMarriage& marriage : family.marriages) {
        putInBirthOrder(people, marriage.children);
    }
    return family;
}

}  // namespace kinfolio
