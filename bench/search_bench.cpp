// The text search in-process on the headless console: a search for a text
// that the book of 3800 lines does not hold, both modes. F3 writes its
// progress text before each of the 3800 lines it tests; none of that may wait.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/console/headless.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/search.h"
#include "reader/state.h"

namespace {

// A temporary directory holding a book of 3800 lines of prose-like text.
class BookDir {
public:
    BookDir() {
        char pattern[] = "/tmp/search_bench.XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::ofstream book(dir_ / "QUOREL.TXT", std::ios::binary);
        for (int i = 1; i <= 3800; ++i) {
            book << "Line " << i << " of the book: the lanterns beyond the still lake burn low "
                 << "in the dusk.\r\n";
        }
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~BookDir() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

// Loads the book once: start-up up to the first page, then the end of the
// (empty) key script ends the program with the state left in place.
void loadBook() {
    reader::resetState();
    dos::headless::start();
    dos::runtime::runProgram(reader::readerMain);
}

// The prompt's text and Enter, the search, Enter at the not-found message.
void NotFoundSearch(benchmark::State& state) {
    const bool ignoreCase = state.range(0) != 0;
    BookDir dir;
    loadBook();
    long waits = 0;
    dos::runtime::addWaitHook([&waits] { ++waits; });
    for (auto _ : state) {
        dos::headless::pushKeys("no such words\r\r");
        reader::searchBook(ignoreCase);
    }
    state.counters["lines"] = reader::lineCount;
    // Key reads at the prompt's 14 codes and at the message: nothing per line.
    state.counters["waits_per_search"] =
        static_cast<double>(waits) / static_cast<double>(state.iterations());
}
BENCHMARK(NotFoundSearch)->Arg(1)->Arg(0)->ArgName("ignoreCase")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
