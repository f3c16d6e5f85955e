// Run-time services shared by both programs: delays, the clock, the
// pseudo-random generator and program exit, over the session in force
// (session.h).
//
// The programs call the operations in namespace dos by their DOS names
// (delay, sleep, time, srand, rand, random, exit). Those names clash with the
// C library, so each program pulls them in with using-declarations inside its
// own namespace rather than at global scope.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/runtime/session.h"

namespace dos {

// Waits ms milliseconds. Pending output is shown first (see addWaitHook).
void delay(unsigned ms);
// Waits the given number of seconds, with the same flush as delay.
void sleep(unsigned seconds);
// Current time in seconds since the epoch (virtual seconds on the virtual clock).
std::int32_t time();
// Seeds the generator: the same seed gives the same sequence.
void srand(unsigned seed);
// Next pseudo-random number, 0 to 32767.
int rand();
// rand() * n / 32768 with a 32-bit product truncated toward zero: 0 to n - 1.
int random(int n);
// Runs the exit hooks (screen restore, pending output) and ends the program
// with the status. Inside runProgram this unwinds back to runProgram.
[[noreturn]] void exit(int status);

}  // namespace dos

namespace dos::runtime {

// The clock that delay and sleep wait on. The real clock sleeps; the virtual
// clock only advances its reading and records every pause, so tests and the
// off-screen renderer run at full speed with exact, checkable timing.
void useVirtualClock(std::int64_t startMs = 0);
bool virtualClockInUse();
// Milliseconds on the clock in use (monotonic on the real clock).
std::int64_t nowMs();
// Waits on the clock in use without running wait hooks; platform layers use it
// for their own pacing (for instance modelled drawing time). On the real
// clock a pause that follows the previous one without a key wait between
// them counts from when that one was due to end, as long as that is less
// than kLongestCatchUp (or its own length, if longer) ago: the pauses keep to
// one schedule, so the time the work between them took is made up by the
// next ones. A page rolled in by 23 pauses of 9 ms takes 207 ms however long
// each row took to show, and the title's window keeps to its virtual
// timeline through the frames it shows.
void advance(std::int64_t ms, Pause::Kind kind = Pause::Kind::Other);
// How far behind its schedule the real clock may fall and still make it up:
// a frame shown slowly or a moment of a busy machine, never a stall that
// making up would show as a jump.
inline constexpr std::chrono::milliseconds kLongestCatchUp{50};
// When a pause of `length` that starts `now` ends on the real clock: counted
// from the previous pause's deadline when that passed less than
// max(length, kLongestCatchUp) ago.
std::chrono::steady_clock::time_point pauseDeadline(
    std::optional<std::chrono::steady_clock::time_point> lastDeadline,
    std::chrono::steady_clock::time_point now, std::chrono::milliseconds length);

// What a pause on the real clock sleeps with until its deadline: a window
// takes its events meanwhile, so that its close is seen at once however long
// the pause. Null: a plain sleep.
using RealClockSleeper = std::function<void(std::chrono::steady_clock::time_point deadline)>;
void setRealClockSleeper(RealClockSleeper sleeper);

// The time of day in milliseconds since the epoch: from SOURCE_DATE_EPOCH,
// counting on from the session's start, where that is set; otherwise the
// system's clock. Off-screen runs start their virtual clock here.
std::int64_t timeOfDayMs();
// The pauses of the virtual clock since it started, in order.
const std::vector<Pause>& pauses();

// Hooks run before every delay and sleep: backends flush pending output here
// and notice signals or closed windows. Returns an id for removeWaitHook.
int addWaitHook(Hook hook);
void removeWaitHook(int id);
// Runs the wait hooks now; key reads call this before they block.
void runWaitHooks();
// While a delay's or sleep's hooks run, the pause it is about to take; 0
// for any other run of the hooks. A backend that shows frames at most so
// often shows the one due before a pause that long.
std::int64_t upcomingPauseMs();

// Hooks run once when the program ends, by exit or by returning from its main
// routine, newest first: restore the terminal, write the picture, and so on.
int addExitHook(Hook hook);
void removeExitHook(int id);

// The status the program is ending with, for the exit hooks.
int endingStatus();

// Something the program was to do went wrong where it cannot stop the
// program (a picture written as graphics close, even from an exit hook): it
// then ends with status 1 where it would have ended with 0. The message is
// the caller's to give.
void failRun();

// Runs a program's main routine and returns its exit status: the value given
// to exit, or 0 when the routine returns. Exit hooks have run when it returns.
// Tests call it in-process; each program's main() is one call of it.
int runProgram(void (*mainRoutine)());

}  // namespace dos::runtime
