#include "platform/runtime/keyboard.h"

#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace dos::runtime {
namespace {

// Without a screen there is no keyboard: behave as an input that has ended.
class EndedInput : public KeySource {
public:
    int readKey() override { dos::exit(0); }
    bool keyWaiting() override { return false; }
};

EndedInput endedInput;  // stateless

}  // namespace

void setKeySource(KeySource* source) {
    Session::current().runtime().keys = source;
}

KeySource* keySource() {
    KeySource* source = Session::current().runtime().keys;
    return source ? source : &endedInput;
}

}  // namespace dos::runtime

namespace dos {

int getch() {
    runtime::runWaitHooks();
    const int code = runtime::keySource()->readKey();
    // A pause after a key wait starts a schedule of its own.
    runtime::Session::current().runtime().clock.lastDeadline.reset();
    return code;
}

int kbhit() {
    return runtime::keySource()->keyWaiting() ? 1 : 0;
}

}  // namespace dos
