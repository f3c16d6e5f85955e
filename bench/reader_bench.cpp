// The reader in-process on the headless console and the virtual clock: what
// start-up and page turns cost beyond their modelled pauses (23 x 9 ms a
// rolled page, which the virtual clock does not sleep).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/console/headless.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"
#include "reader/state.h"

namespace {

// A temporary directory holding a book of 3800 lines and more.
class BookDir {
public:
    BookDir() {
        char pattern[] = "/tmp/reader_bench.XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::ofstream book(dir_ / "QUOREL.TXT", std::ios::binary);
        for (int i = 1; i <= 3900; ++i) {
            book << "Line " << i << " of the book, long enough to look like a line of prose "
                 << "\xA0 la page.\r\n";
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

// Start-up of a 3800-line book up to the first painted page; the end of the
// (empty) key script then ends the program.
void StartToFirstPage(benchmark::State& state) {
    BookDir dir;
    for (auto _ : state) {
        reader::resetState();
        dos::runtime::reset();
        dos::runtime::useVirtualClock();
        dos::headless::start(dos::headless::Options{});
        const int status = dos::runtime::runProgram(reader::readerMain);
        benchmark::DoNotOptimize(status);
    }
    state.counters["lines"] = reader::lineCount;
    state.counters["virtual_ms"] = static_cast<double>(dos::runtime::nowMs());
}
BENCHMARK(StartToFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
