// The title's timing: its run on the virtual clock split into the pauses it
// asks for and the modelled drawing time, and the wall time of whole
// off-screen runs of the program against the cost of starting a process.
//
// Usage: title_bench <path to build/bin/title> [runs]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct VirtualRun {
    std::int64_t total = 0, prescribed = 0, drawing = 0;
    double wallMs = 0;
};

VirtualRun runInProcess(const char* adapter) {
    dos::runtime::reset();
    gfx::testing::startOffscreen(adapter);
    const auto start = Clock::now();
    dos::runtime::runProgram(title::titleMain);
    VirtualRun run;
    run.wallMs = msSince(start);
    run.total = dos::runtime::nowMs();
    for (const Pause& pause : dos::runtime::pauses()) {
        (pause.kind == Pause::Kind::Other ? run.drawing : run.prescribed) += pause.ms;
    }
    return run;
}

// Starts the program with the environment given, its input and output
// /dev/null, and waits for it; returns the wall time.
double runProcess(const char* program, const std::vector<std::string>& environment) {
    // Nothing of this program's buffered output may go to the child.
    std::fflush(stdout);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return msSince(start);
}

struct Spread {
    double min, median;
};

Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples.front(), samples[samples.size() / 2]};
}

template <typename F>
Spread repeat(int runs, F f) {
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) samples.push_back(f());
    return spreadOf(samples);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <title program> [runs]\n", argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    std::printf("title on the virtual clock (ms; pauses are its delays and sleeps, drawing the kit's model)\n");
    std::printf("%-8s %10s %10s %10s %10s %14s\n", "adapter", "total", "pauses", "drawing", "other",
                "in-process ms");
    for (const char* adapter : {"vga", "ega", "mcga", "cga", "herc", "cga320"}) {
        const VirtualRun run = runInProcess(adapter);
        std::vector<double> walls;
        for (int i = 0; i < runs; ++i) walls.push_back(runInProcess(adapter).wallMs);
        // Other: clock time that is neither a prescribed pause nor modelled drawing.
        std::printf("%-8s %10lld %10lld %10lld %10lld %14.2f\n", adapter,
                    static_cast<long long>(run.total), static_cast<long long>(run.prescribed),
                    static_cast<long long>(run.drawing),
                    static_cast<long long>(run.total - run.prescribed - run.drawing),
                    spreadOf(walls).median);
    }

    const std::string png = "/tmp/quorel-title-bench-" + std::to_string(getpid()) + ".png";
    const Spread baseline = repeat(runs, [] { return runProcess("/bin/true", {}); });
    const Spread title = repeat(runs, [&] {
        return runProcess(program, {"QUOREL_ADAPTER=vga", "QUOREL_OUTPUT=" + png});
    });
    unlink(png.c_str());

    std::printf("\nwhole off-screen run at 640x480, %d runs (ms)\n", runs);
    std::printf("%-28s %8s %8s\n", "", "min", "median");
    std::printf("%-28s %8.2f %8.2f\n", "process start (/bin/true)", baseline.min, baseline.median);
    std::printf("%-28s %8.2f %8.2f\n", "title, QUOREL_OUTPUT=.png", title.min, title.median);
    std::printf("%-28s %8.2f %8.2f   (goal < 50)\n", "title beyond process start",
                title.min - baseline.min, title.median - baseline.median);
    return 0;
}
