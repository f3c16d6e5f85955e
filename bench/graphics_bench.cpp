// The graphics kit's own costs: raster throughput of the primitives (pixels
// written per second of processor time), the drawing-time model's figures
// for the title's horizon on the virtual clock, and what one present of a
// frame costs in a real window (needs a display; bench/run provides Xvfb).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_time.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/modes.h"
#include "platform/graphics/testing.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/pc_palette.h"
#include "platform/runtime/runtime.h"
#include "platform/window/window_module.h"

namespace {

struct Screen {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480);
    gfx::Canvas canvas() { return {pixels.data(), 640, 480}; }
};

// Lines from the centre to every 8th point of the border, some running off
// the screen: the mix of slopes and clipping the title's beam and stars see.
void rasterLines(benchmark::State& state) {
    const int thickness = static_cast<int>(state.range(0));
    Screen screen;
    long pixels = 0;
    for (auto _ : state) {
        for (int x = -40; x <= 680; x += 8) {
            pixels += gfx::drawThickLine(screen.canvas(), 320, 240, x, -20, thickness, 14);
            pixels += gfx::drawThickLine(screen.canvas(), 320, 240, x, 500, thickness, 9);
        }
        for (int y = 0; y < 480; y += 8) {
            pixels += gfx::drawThickLine(screen.canvas(), 320, 240, -20, y, thickness, 14);
            pixels += gfx::drawThickLine(screen.canvas(), 320, 240, 660, y, thickness, 9);
        }
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.SetLabel("thickness " + std::to_string(thickness));
    state.counters["pixels_per_s"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(rasterLines)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The pyramid's large triangle and a thin sliver like its shadow.
void rasterFill(benchmark::State& state) {
    Screen screen;
    const gfx::Point large[] = {{394, 193}, {640, 470}, {150, 470}};
    const gfx::Point sliver[] = {{240, 410}, {560, 380}, {500, 385}};
    long pixels = 0;
    for (auto _ : state) {
        pixels += gfx::fillPolygon(screen.canvas(), large, 3, 7);
        pixels += gfx::fillPolygon(screen.canvas(), sliver, 3, 8);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    state.counters["pixels_per_s"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(rasterFill)->Unit(benchmark::kMicrosecond);

// The title's horizon through the kit off-screen: 641 (or 721) growing lines
// three pixels thick, a key poll after each, no delay. The virtual clock
// shows what the drawing-time model makes of it.
void drawingModelHorizon(benchmark::State& state) {
    const char* adapter = state.range(0) == 0 ? "vga" : "herc";
    std::int64_t modelledMs = 0;
    for (auto _ : state) {
        gfx::testing::startOffscreen(adapter);
        gfx::registerfarbgidriver(gfx::EGAVGA);
        gfx::registerfarbgidriver(gfx::HERC);
        int driver = gfx::DETECT, mode = 0;
        gfx::initgraph(&driver, &mode, "");
        const int right = gfx::getmaxx() + 1, y = gfx::getmaxy() * 346 / 480;
        gfx::setcolor(2);
        gfx::setlinestyle(gfx::SOLID_LINE, 0, 3);
        for (int x = right; x >= 0; --x) {
            gfx::line(right, y, x, y);
            dos::kbhit();
        }
        modelledMs = dos::runtime::nowMs();
        gfx::closegraph();
    }
    state.SetLabel(adapter);
    state.counters["modelled_ms"] = static_cast<double>(modelledMs);
    state.counters["call_cost_us"] = static_cast<double>(gfx::kCallCostUs);
    state.counters["pixel_cost_us"] = static_cast<double>(gfx::kPixelCostNs) / 1000.0;
}
BENCHMARK(drawingModelHorizon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One present in a window: a frame of ARGB pixels uploaded, scaled to the
// 4:3 picture (VGA: whole; EGA and the 80x25 text screen's 720x400: rows
// stretched and smoothed) and shown. The frame limiter is waited out
// untimed, so only the present is measured.
void presentFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const dos::windowing::Size frames[] = {{640, 480}, {640, 350}, {720, 400}};
    const dos::windowing::Size frame = frames[state.range(0)];
    std::string error;
    auto window = dos::windowing::openFrameWindow({"Quorel benchmark", "quorel-bench", frame, nullptr, false}, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(frame.width) * frame.height);
    for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = dos::argbOf(dos::kPcPalette[i % 16]);
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the frame interval
        const auto start = std::chrono::steady_clock::now();
        window->show(argb.data());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const dos::windowing::Size output = window->outputSize();
    state.SetLabel(std::to_string(frame.width) + "x" + std::to_string(frame.height) + " in " +
                   std::to_string(output.width) + "x" + std::to_string(output.height));
}
BENCHMARK(presentFrame)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
