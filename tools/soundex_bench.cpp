// The pick list of the search form on the largest name store: the first F3 walks NAME2.DAT and
// codes every text, each later F3 only picks from the names kept for the run. Both are set
// against the physical limit measured in the same run: one read of the whole file. The ratios
// are printed after the table.

#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "import/name_tree.h"
#include "platform/record_file.h"
#include "search/name_index.h"
#include "tools/support/bench_support.h"

namespace kinfolio {
namespace {

// As many distinct texts as a store can number (NameRef is a positive 16-bit value), made of
// syllables so that they code and match like names, 4 to 17 letters long.
std::vector<std::string> largestStoreTexts() {
    static const char* const syllables[] = {"ba", "ker", "schm", "idt", "son", "ler", "mu",  "ha",
                                            "ns", "en",  "berg", "st",  "ein", "ov",  "ski", "ma",
                                            "rt", "in",  "ez",   "do",  "wa",  "rd"};
    constexpr size_t syllableCount = sizeof syllables / sizeof syllables[0];
    std::set<std::string> texts;
    unsigned seed = 12345;
    while (texts.size() < 32000) {
        seed = seed * 1103515245U + 12345U;
        std::string text;
        const unsigned parts = 2 + (seed >> 16) % 4;
        for (unsigned part = 0; part < parts; ++part) {
            seed = seed * 1103515245U + 12345U;
            text += syllables[(seed >> 16) % syllableCount];
        }
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        texts.insert(std::string(storedSpelling(text)));
    }
    return {texts.begin(), texts.end()};
}

// NAME2.DAT of the largest store in a fresh folder, removed at the end of the program.
struct BenchStore {
    BenchStore() {
        const NameStoreImage store = buildNameStore(largestStoreTexts());
        std::ofstream out(folder.file("NAME2.DAT"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(store.bytes.data()),
                  static_cast<std::streamsize>(store.bytes.size()));
    }
    std::string databaseDir() const { return folder.databaseDir(); }

    BenchFolder folder;
};

const BenchStore& benchStore() {
    static const BenchStore store;
    return store;
}

// The physical limit: opening NAME2.DAT and reading it whole.
void oneReadOfTheNameStore(benchmark::State& state) {
    const std::string databaseDir = benchStore().databaseDir();
    for (auto _ : state) {
        const RecordFile file = openRecordFile(databaseDir + "NAME2.DAT");
        const std::vector<uint8_t> bytes =
            readLeadingBytes(file, static_cast<size_t>(fileByteSize(file)));
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The first F3: the file read, the tree walked, every text folded and coded, the list picked.
void firstPickList(benchmark::State& state) {
    const std::string databaseDir = benchStore().databaseDir();
    for (auto _ : state) {
        NameIndex cache;
        const std::vector<LikeName> like =
            namesLike(nameIndexFor(cache, databaseDir), "Schmidt", {true, true});
        benchmark::DoNotOptimize(like.data());
    }
}

// Every later F3: the list picked from the names kept for the run.
void laterPickList(benchmark::State& state) {
    NameIndex cache;
    const NameIndex& index = nameIndexFor(cache, benchStore().databaseDir());
    for (auto _ : state) {
        const std::vector<LikeName> like = namesLike(index, "Schmidt", {true, true});
        benchmark::DoNotOptimize(like.data());
    }
    state.counters["names"] = static_cast<double>(index.names.size());
}

BENCHMARK(oneReadOfTheNameStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstPickList)->Unit(benchmark::kMicrosecond);
BENCHMARK(laterPickList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kinfolio

int main(int argc, char** argv) {
    return kinfolio::runBenchmarks(
        argc, argv,
        {{{"firstPickList", "firstPickList"}, {"oneReadOfTheNameStore", "one read of NAME2.DAT"}},
         {{"laterPickList", "laterPickList"}, {"oneReadOfTheNameStore", "one read of NAME2.DAT"}}});
}
