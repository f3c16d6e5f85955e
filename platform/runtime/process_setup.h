// What the platform sets up for the process before anything of a program
// runs or opens a file (answerCommandLine calls it first).
#pragma once

namespace dos::runtime {

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed, so
// that no file, terminal or display connection opened later takes its
// place, where a message meant for standard error would end up in it.
void openStandardDescriptors();

// Ignores SIGXFSZ, so that a write beyond the file-size limit fails with
// EFBIG and the save's own clean-up runs (the old file kept, the temporary
// one removed), where the signal would kill the program halfway.
void ignoreFileSizeLimitSignal();

// Both of the above.
void setUpProcess();

}  // namespace dos::runtime
