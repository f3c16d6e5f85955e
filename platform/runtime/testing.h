// The session of a test, owned here: one at a time. Starting one destroys
// the one before it, so every test (and every run within a test) begins
// from a fresh platform. Linked only into tests, benchmarks and tools.
#pragma once

#include "platform/runtime/session.h"

namespace dos::runtime::testing {

// A fresh session; by default on the real clock with no settings.
Session& startSession(SessionSetup setup = {});
// Destroys the test's session, if there is one.
void stopSession();

}  // namespace dos::runtime::testing
