// Runs of the title program for its tests: in-process, off-screen, on the
// virtual clock, with keys scheduled on that clock and the screen seen at
// chosen moments.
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

// The last two calls of the last run: what the program did before graphics
// closed.
std::vector<gfx::testing::Call> lastCallsBeforeTheEnd();

// How many steps of the beam ran: each ends with its 1 ms delay.
int beamSteps();

// The screens of an undisturbed run on the adapter at the moments given, as
// gfx::testing::snapshotAt takes them.
std::vector<gfx::testing::Frame> screensAt(const std::string& adapter,
                                           const std::vector<std::int64_t>& moments);
// Moments of a run, read from the clock of the last run: the night scene
// finished (the pyramid's pause begins), and step n (from 0) of the beam
// with its lines drawn (its delay begins).
std::int64_t sceneFinished();
std::int64_t beamStepDrawn(int step);

}  // namespace title::test
