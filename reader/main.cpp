// The reader on the terminal: installs the terminal console and runs.
#include "platform/console/terminal.h"
#include "platform/runtime/runtime.h"
#include "reader/reader.h"

int main() {
    dos::terminal::install();
    return dos::runtime::runProgram(reader::readerMain);
}
