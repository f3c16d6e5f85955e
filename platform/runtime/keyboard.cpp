#include "platform/runtime/keyboard.h"

#include "platform/runtime/runtime.h"

namespace dos::runtime {
namespace {

// Without a screen there is no keyboard: behave as an input that has ended.
class EndedInput : public KeySource {
public:
    int readKey() override { dos::exit(0); }
    bool keyWaiting() override { return false; }
};

EndedInput endedInput;
KeySource* current = &endedInput;

}  // namespace

void setKeySource(KeySource* source) {
    current = source ? source : &endedInput;
}

KeySource* keySource() {
    return current;
}

}  // namespace dos::runtime

namespace dos {

int getch() {
    runtime::runWaitHooks();
    return runtime::keySource()->readKey();
}

int kbhit() {
    return runtime::keySource()->keyWaiting() ? 1 : 0;
}

}  // namespace dos
