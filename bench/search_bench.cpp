// The text search in-process on the headless console: a search for a text
// that the book of 3800 lines does not hold, both modes. F3 writes its
// progress text before each of the 3800 lines it tests; none of that may wait.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/book_dir.h"
#include "platform/console/testing.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/search.h"
#include "reader/state.h"

namespace {

// Loads the book once: start-up up to the first page, then the end of the
// (empty) key script ends the program with the state left in place.
void loadBook() {
    reader::resetState();
    dos::console::testing::start();
    dos::runtime::runProgram(reader::readerMain);
}

// The prompt's text and Enter, the search, Enter at the not-found message.
void NotFoundSearch(benchmark::State& state) {
    const bool ignoreCase = state.range(0) != 0;
    BookDir dir(3800, " of the book: the lanterns beyond the still lake burn low in the dusk.");
    loadBook();
    long waits = 0;
    dos::runtime::addWaitHook([&waits] { ++waits; });
    for (auto _ : state) {
        dos::console::testing::pushKeys("no such words\r\r");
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
