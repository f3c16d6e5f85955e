// The title screen. The graphics kit and the console set themselves up from
// the environment; the program itself takes no arguments.
#include "platform/runtime/runtime.h"
#include "title/title.h"

int main() {
    return dos::runtime::runProgram(title::titleMain);
}
