/*
 * Holds the one test session in a static pointer that starting replaces and stopping clears.
 */
#include "platform/runtime/test_session.h"

#include <memory>

namespace dos::runtime {
namespace {

std::unique_ptr<Session> session;

}  // namespace

Session& startTestSession(SessionSetup setup) {
    // Must come first: an old session destroyed after the new one was made would put its own
    // predecessor back in force.
    session.reset();
    session = std::make_unique<Session>(std::move(setup));
    return *session;
}

void stopTestSession() {
    session.reset();
}

}  // namespace dos::runtime
