// The title's timing. In-process, on the virtual clock: the whole run per
// adapter, with the clock split into the pauses the program asks for and the
// graphics kit's modelled drawing time (counters, in virtual ms). As a whole
// program: an off-screen run at 640x480 writing its PNG, against the cost of
// starting a process at all.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/testing.h"
#include "platform/runtime/runtime.h"
#include "title/title.h"

namespace {

using Clock = std::chrono::steady_clock;
using dos::runtime::Pause;

const char* const ADAPTERS[] = {"vga", "ega", "mcga", "cga", "herc", "cga320"};

void titleInProcess(benchmark::State& state) {
    const char* adapter = ADAPTERS[state.range(0)];
    std::int64_t total = 0, prescribed = 0, drawing = 0;
    for (auto _ : state) {
        gfx::testing::startOffscreen(adapter);
        dos::runtime::runProgram(title::titleMain);
        total = dos::runtime::nowMs();
        prescribed = drawing = 0;
        for (const Pause& pause : dos::runtime::pauses()) {
            (pause.kind == Pause::Kind::Other ? drawing : prescribed) += pause.ms;
        }
    }
    state.SetLabel(adapter);
    state.counters["virtual_ms"] = static_cast<double>(total);
    state.counters["pauses_ms"] = static_cast<double>(prescribed);
    state.counters["drawing_ms"] = static_cast<double>(drawing);
    // Clock time that is neither a prescribed pause nor modelled drawing: 0.
    state.counters["other_ms"] = static_cast<double>(total - prescribed - drawing);
}
BENCHMARK(titleInProcess)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// The title program beside this benchmark program, in the build's bin folder.
std::string titleProgram() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "title";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "title";
}

// Runs the program with the settings added to the environment, standard input
// and output /dev/null; returns the wall time in ms, or -1 when it failed.
double runProcess(const std::string& program, const std::vector<std::string>& settings) {
    std::fflush(stdout);  // nothing buffered may reach the child
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& setting : settings) putenv(const_cast<char*>(setting.c_str()));
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

void titleOffscreenProgram(benchmark::State& state) {
    const std::string program = titleProgram();
    const std::string png = "/tmp/quorel-title-bench-" + std::to_string(getpid()) + ".png";
    double startMs = 0, titleMs = 0;
    for (auto _ : state) {
        const double start = runProcess("/bin/true", {});
        const double title = runProcess(program, {"QUOREL_ADAPTER=vga", "QUOREL_OUTPUT=" + png});
        if (title < 0 || start < 0) {
            state.SkipWithError("the title program did not run to its end");
            break;
        }
        startMs += start;
        titleMs += title;
        state.SetIterationTime((start + title) / 1000.0);
    }
    unlink(png.c_str());
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0) {
        state.counters["process_start_ms"] = startMs / runs;
        state.counters["title_ms"] = titleMs / runs;
        // The goal: under 50 ms beyond process start.
        state.counters["beyond_start_ms"] = (titleMs - startMs) / runs;
    }
}
BENCHMARK(titleOffscreenProgram)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
