// The reader's layer over the platform: the console and run-time operations
// it uses, pulled into namespace reader by their DOS names. The names clash
// with the C library, so they are brought in here and nowhere at global scope.
#pragma once

#include "platform/console/console.h"
#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/textfile.h"

namespace reader {

using dos::clreol;
using dos::clrscr;
using dos::cprintf;
using dos::CursorType;
using dos::gettextinfo;
using dos::gotoxy;
using dos::NOCURSOR;
using dos::NORMALCURSOR;
using dos::putch;
using dos::setcursortype;
using dos::textbackground;
using dos::textcolor;
using dos::TextInfo;
using dos::window;

using dos::getch;
using dos::kbhit;

using dos::delay;
using dos::exit;
using dos::sleep;


using dos::LoneCarriageReturn;
using dos::TextReader;
using dos::writeTextFile;

}  // namespace reader
