// The reader in-process on the headless console and the virtual clock: what
// start-up and page turns cost beyond their modelled pauses (23 x 9 ms a
// rolled page, which the virtual clock does not sleep).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/book_dir.h"
#include "platform/console/testing.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/state.h"

namespace {

// Start-up of a 3800-line book up to the first painted page; the end of the
// (empty) key script then ends the program.
void StartToFirstPage(benchmark::State& state) {
    BookDir dir(3900, " of the book, long enough to look like a line of prose \xA0 la page.");
    for (auto _ : state) {
        reader::resetState();
        dos::console::testing::start(dos::console::testing::Options{});
        const int status = dos::runtime::runProgram(reader::readerMain);
        benchmark::DoNotOptimize(status);
    }
    state.counters["lines"] = reader::lineCount;
    state.counters["virtual_ms"] = static_cast<double>(dos::runtime::nowMs());
}
BENCHMARK(StartToFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
