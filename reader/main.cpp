// The reader program: the book on the terminal, or in a window of its own
// (useScreenConsole chooses).
#include "platform/console/console.h"
#include "platform/runtime/book_folder.h"
#include "platform/runtime/command_line.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/session.h"
#include "reader/reader.h"

namespace {

const dos::runtime::ProgramInfo kReader{
    "reader",
    "Shows the book QUOREL.TXT of the current directory on an 80x25 text screen.",
    "Keys: PgDn PgUp Down Up Home End to move; F1 options; F2 go to page;\n"
    "F3 search, F4 search with case; F5-F8 colours, F9 save them; F10 place the\n"
    "bookmark, F11 remove it; Esc ends the reader.\n"
    "Files: QUOREL.TXT (the book), COLOR.SET and BOOKMARK (kept beside it).\n"
    "The terminal needs at least 80 columns and 25 rows. See reader(1).\n"};

}  // namespace

int main(int argc, char** argv) {
    if (const auto status = dos::runtime::answerCommandLine(argc, argv, kReader)) return *status;
    dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
    // A start from the desktop keeps the files in the user's own book
    // folder (QUOREL_BOOK_DIR); the folder has said why when it cannot.
    if (!dos::runtime::enterBookFolder()) return 1;
    // Without a terminal or a window there is nothing to show the book on;
    // the console has said why.
    if (!dos::useScreenConsole()) return 1;
    return dos::runtime::runProgram(reader::readerMain);
}
