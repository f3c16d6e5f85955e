// The title's text screen outside graphics mode, in the page: there is no
// terminal and no standard input, so text goes to the browser's console as
// UTF-8 glyphs and the keyboard is an input that has ended (getch returns
// 27 at once, kbhit reports nothing), as the native line console behaves at
// the end of its input.
#include <cstdio>
#include <string>

#include "platform/console/console.h"
#include "platform/console/console_backend.h"
#include "platform/runtime/cp437.h"
#include "platform/runtime/utf8.h"

namespace dos {
namespace {

class PageLineConsole : public console::Backend, public runtime::KeySource {
public:
    int textMode() override { return 3; }
    void present(const console::Screen&) override { std::fflush(stdout); }
    void finish(const console::Screen&) override { std::fflush(stdout); }
    runtime::KeySource* keys() override { return this; }

    // The control bytes but the line feed mean nothing in the console.
    void wrote(std::string_view bytes) override {
        std::string text;
        for (const char byte : bytes) {
            const auto code = static_cast<std::uint8_t>(byte);
            if (code == 10) text += '\n';
            else if (code != 7 && code != 8 && code != 13) appendUtf8(text, glyphOf(code));
        }
        std::fputs(text.c_str(), stdout);
    }

    int readKey() override { return 27; }
    bool keyWaiting() override { return false; }
};

}  // namespace

void useLineConsole() {
    console::install(std::make_unique<PageLineConsole>());
}

}  // namespace dos
