// Runs of the title program for its tests: in-process, off-screen, on the
// virtual clock, with keys scheduled on that clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/testing.h"
#include "platform/runtime/runtime.h"

namespace title::test {

using Pause = dos::runtime::Pause;

struct Key {
    std::int64_t atMs;
    int code;
};

// The whole program on the adapter; returns its exit status.
int runTitle(const std::string& adapter, const std::vector<Key>& keys = {});
// Only the start-up: registration, graphics start and the scale model, after
// which graphics are closed again.
int runStartUp(const std::string& adapter);

// The delays and sleeps the program asked for, in order.
std::vector<Pause> prescribedPauses();
// The virtual clock's reading right after the nth (from 0) pause that has the
// kind and length: every pause before it, the modelled drawing time included.
std::int64_t clockAfter(Pause::Kind kind, std::int64_t ms, int nth);

// Drawing calls of the last run with the given operation name.
std::vector<gfx::testing::Call> callsOf(const std::string& op);

// The lines of one sweep of the beam, split from the call log.
struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};
struct Sweep {
    bool drawing;               // white beam; otherwise the black wipe
    std::vector<Line> lines;    // the sweep's own lines, in order
    std::vector<Line> mended;   // light-grey lines drawn during it (the pyramid's edge)
    int mendedAfterLines = -1;  // how many of its own lines came before the first mend
};
// The sweeps in the order drawn: everything after the pyramid's face lines
// and before the lettering.
std::vector<Sweep> beamSweeps();

}  // namespace title::test
