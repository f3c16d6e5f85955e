// The reader's main routine: start-up up to the first painted page, then the
// key loop until Esc.
#pragma once

namespace reader {

// The whole run. Ends the program through exit, with status 0 on every path
// of its own; an ending signal (the platform's) gives 128 plus its number.
void readerMain();

// Start-up only: mode check, start-up screens, loading, preferences and the
// first paint. Ends the program when the mode is refused or the book is
// missing; otherwise returns with the first page painted.
void startUp();

}  // namespace reader
