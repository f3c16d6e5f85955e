// The off-screen backend: no window; keys from standard input or from a
// feed a test gives the kit; the screen written as a PNG when graphics
// closes.
#pragma once

#include <functional>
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

// Makes the key feed of each off-screen start. The kit of the session in
// force uses this one instead of standard input (null: standard input
// again); tests give it their schedule of keys this way.
using KeyFeedMaker = std::function<std::unique_ptr<KeyFeed>()>;
void useOffscreenKeys(KeyFeedMaker maker);

// pngPath empty: no picture is written.
std::unique_ptr<Backend> makeOffscreenBackend(const Mode& mode, std::string pngPath,
                                              std::unique_ptr<KeyFeed> keys);

}  // namespace gfx
