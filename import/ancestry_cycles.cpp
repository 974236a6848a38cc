/*
 * Finds circles in the links from child to parent by a depth-first walk from each person not yet
 * visited. It first notes the family each child belongs to, then follows husband and wife upward,
 * keeping the line from the start to the current person in path. A parent who is still on that
 * path closes a circle. The path is a vector, so a long ancestry does not deepen the call stack.
 */
#include "import/ancestry_cycles.h"

namespace kinfolio {

namespace {

enum class Visit : uint8_t { notYet, onPath, done };

struct PathStep {
    int32_t rin = 0;
    size_t parentsTried = 0;  // of the husband and wife of its family of parents
};

}  // namespace

std::vector<AncestryCycle> ancestryCycles(const FamilyDatabase& database, size_t listedLinks) {
    const size_t people = database.people.size();
    std::vector<int32_t> parentsOf(people + 1, 0);
    for (size_t number = 1; number <= database.families.size(); ++number) {
        for (int32_t child : database.families[number - 1].children) {
            if (child >= 1 && static_cast<size_t>(child) <= people) {
                // A child listed in several families keeps the last one. Numbers start at 1, so 0
                // is left to mean no family of parents.
                parentsOf[static_cast<size_t>(child)] = static_cast<int32_t>(number);
            }
        }
    }
    const auto parentOf = [&](int32_t child, size_t which) {
        const int32_t family = parentsOf[static_cast<size_t>(child)];
        if (family == 0) {
            return int32_t{0};
        }
        const FamilyEntry& entry = database.families[static_cast<size_t>(family) - 1];
        const int32_t parent = which == 0 ? entry.husband : entry.wife;
        return parent >= 1 && static_cast<size_t>(parent) <= people ? parent : int32_t{0};
    };

    std::vector<AncestryCycle> cycles;
    std::vector<Visit> visit(people + 1, Visit::notYet);
    std::vector<size_t> placeOnPath(people + 1, 0);
    std::vector<PathStep> path;
    for (int32_t start = 1; static_cast<size_t>(start) <= people; ++start) {
        if (visit[static_cast<size_t>(start)] != Visit::notYet) {
            continue;
        }
        visit[static_cast<size_t>(start)] = Visit::onPath;
        placeOnPath[static_cast<size_t>(start)] = 0;
        path.push_back({start, 0});
        while (!path.empty()) {
            PathStep& step = path.back();
            if (step.parentsTried == 2) {
                visit[static_cast<size_t>(step.rin)] = Visit::done;
                path.pop_back();
                continue;
            }
            // Counted up before the push below, which may move the steps and end the life of the
            // reference; back at this step, the walk goes on with the other parent.
            const int32_t parent = parentOf(step.rin, step.parentsTried++);
            if (parent == 0 || visit[static_cast<size_t>(parent)] == Visit::done) {
                continue;
            }
            if (visit[static_cast<size_t>(parent)] == Visit::notYet) {
                visit[static_cast<size_t>(parent)] = Visit::onPath;
                placeOnPath[static_cast<size_t>(parent)] = path.size();
                path.push_back({parent, 0});
                continue;
            }
            // Back to a person on the path: the path from there on, and this link, are a circle.
            AncestryCycle cycle;
            // With 5, 8 and 9 on the path and 8 found again, from is 1, the length is 2 and the
            // links are 8 to 9 and 9 to 8. The length counts the whole circle even where
            // listedLinks cuts the links short.
            const size_t from = placeOnPath[static_cast<size_t>(parent)];
            cycle.length = path.size() - from;
            for (size_t at = from; at < path.size() && cycle.links.size() < listedLinks; ++at) {
                const int32_t child = path[at].rin;
                const int32_t next = at + 1 < path.size() ? path[at + 1].rin : parent;
                cycle.links.push_back({child, parentsOf[static_cast<size_t>(child)], next});
            }
            cycles.push_back(std::move(cycle));
        }
    }
    return cycles;
}

}  // namespace kinfolio
