// The line console as the title's failure path uses it: clear, a message,
// one key without Enter; prints the key codes it read and ends with status 1.
#include <cstdio>

#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"

namespace probe {

void main() {
    dos::clrscr();
    dos::cprintf("Press a key \xAF\r\n");
    int key = dos::getch();
    std::printf("key %d", key);
    if (key == 0) std::printf(" %d", dos::getch());
    std::printf("\n");
    dos::exit(1);
}

}  // namespace probe

int main() {
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    dos::useLineConsole();
    return dos::runtime::runProgram(probe::main);
}
