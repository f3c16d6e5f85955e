// For the reader's targets: after each input, free what a run of the reader
// kept (the book's lines, the test session and its console), so that every
// input gives back all it took. libFuzzer runs an input again, and then
// checks for leaks, whenever it allocated more than it freed, and that
// doubled the work of most inputs.
#pragma once

#include "platform/runtime/testing.h"
#include "reader/state.h"

namespace fuzz {

inline void releaseReaderRun() {
    reader::resetState();
    dos::runtime::testing::stopSession();
}

}  // namespace fuzz
