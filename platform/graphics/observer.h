// An observer of the kit: told of every operation a program calls, of the
// text settings at each outtextxy and of graphics closing. Tests attach one
// (platform/graphics/testing.h); the programs never do, and the kit only
// checks whether one is there.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace gfx {

// The text settings in force at one outtextxy call.
struct TextCall {
    int x, y;
    std::string text;
    int font, direction, charSize;
    int multx, divx, multy, divy;
    int horizontal, vertical;
    int color;
    int width, height;  // textwidth and textheight of the text at that moment
    bool operator==(const TextCall&) const = default;
};

class Observer {
public:
    virtual ~Observer() = default;
    // An operation by name ("line", "setcolor", ...) with its integer
    // arguments as passed; text is outtextxy's text or the registered
    // image's name, otherwise "".
    virtual void onCall(const char* op, std::span<const int> args, const char* text) = 0;
    virtual void onText(const TextCall& call) = 0;
    // Graphics closed: by closegraph or at the program's end.
    virtual void onClose() = 0;
};

// Attaches the observer to the kit of the session in force, which keeps it
// until the session ends (null detaches it).
void attachObserver(std::unique_ptr<Observer> observer);
Observer* attachedObserver();

}  // namespace gfx
