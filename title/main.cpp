// The title screen. The graphics kit sets itself up from the session's
// settings; outside graphics mode (the failure path) the program writes to
// standard output and reads its key through the line console.
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "title/title.h"

int main() {
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    dos::useLineConsole();
    return dos::runtime::runProgram(title::titleMain);
}
