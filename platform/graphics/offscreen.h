// The off-screen backend: no window; keys from standard input or from a
// schedule on the virtual clock; the screen written as a PNG when graphics
// closes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/graphics/backend.h"

namespace gfx {

// Where the off-screen backend's keys come from. At the end of its keys a
// feed reports no key waiting and reads 27, so every wait of a program ends.
class KeyFeed {
public:
    virtual ~KeyFeed() = default;
    virtual bool keyWaiting() = 0;
    virtual int readKey() = 0;
};

// Standard input, each byte one key code. A terminal counts as an input that
// has already ended, so a run without piped keys finishes at once.
std::unique_ptr<KeyFeed> makeStdinKeys();

// Keys that become available when the virtual clock reaches their time.
struct ScheduledKey {
    std::int64_t atMs;
    int code;
};
// Reads from the queue (owned by the caller, kept in time order); a read
// with no key due advances the clock to the next one.
std::unique_ptr<KeyFeed> makeScheduledKeys(std::deque<ScheduledKey>* queue);

// pngPath empty: no picture is written.
std::unique_ptr<Backend> makeOffscreenBackend(const Mode& mode, std::string pngPath,
                                              std::unique_ptr<KeyFeed> keys);

}  // namespace gfx
