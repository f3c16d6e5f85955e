// The reader on the terminal.
#include "platform/console/console.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "reader/reader.h"

int main() {
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    // Without a terminal there is nothing to show the book on; the console
    // has said why.
    if (!dos::useTerminalConsole()) return 1;
    return dos::runtime::runProgram(reader::readerMain);
}
