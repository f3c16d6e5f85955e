#include "platform/runtime/testing.h"

#include <memory>

namespace dos::runtime {
namespace {

std::unique_ptr<Session> session;

}  // namespace

Session& testing::startSession(SessionSetup setup) {
    session.reset();
    session = std::make_unique<Session>(std::move(setup));
    return *session;
}

void testing::stopSession() {
    session.reset();
}

}  // namespace dos::runtime
