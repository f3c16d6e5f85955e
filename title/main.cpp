// The title screen. The graphics kit sets itself up from the session's
// settings; outside graphics mode (the failure path) the program writes to
// standard output and reads its key through the line console.
#include "platform/console/console.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "title/title.h"

namespace {

const dos::runtime::ProgramInfo kTitle{
    "title",
    "Plays the animated title screen of \"Lanterns Beyond the Still Lake\".",
    "Esc ends it while the scene is drawn; after the lettering any key ends it.\n"
    "Settings: QUOREL_ADAPTER (vga ega mcga cga herc none) picks the adapter;\n"
    "QUOREL_OUTPUT=FILE.png draws off-screen into that picture. See title(1).\n"};

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = dos::runtime::answerCommandLine(argc, argv, kTitle)) return *status;
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    dos::useLineConsole();
    return dos::runtime::runProgram(title::titleMain);
}
