// The terminfo lookups: the program's only use of the terminfo library.
// term.h defines a macro for every capability name (lines, columns, bell,
// ...), so it stays in this file.
#include "platform/console/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

namespace dos::console {
namespace {

// Drops padding ("$<5>", "$<100/>"), which only slow terminals need.
std::string withoutPadding(const char* capability) {
    std::string bytes;
    for (const char* p = capability; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            while (*p && *p != '>') ++p;
            if (!*p) break;
            continue;
        }
        bytes.push_back(*p);
    }
    return bytes;
}

bool present(const char* value) {
    return value && value != reinterpret_cast<const char*>(-1);
}

// The string of a capability of the loaded entry, or nothing when it lacks it.
const char* raw(const char* name) {
    const char* value = tigetstr(name);
    return present(value) ? value : nullptr;
}

std::string stringOf(const char* name) {
    const char* value = raw(name);
    return value ? withoutPadding(value) : std::string();
}

bool flagOf(const char* name) {
    return tigetflag(name) > 0;
}

int numberOf(const char* name) {
    const int value = tigetnum(name);
    return value > 0 ? value : 0;
}

std::string withParameters(const char* capability, int first, int second = 0) {
    const char* expanded = tiparm(capability, first, second);
    return expanded ? withoutPadding(expanded) : std::string();
}

// `count` expansions of a capability with one parameter: `parameterOf(i)` for i = 0 ...
template <typename Parameter>
StringTable tableOf(const char* name, int count, Parameter parameterOf) {
    StringTable table;
    const char* capability = raw(name);
    if (!capability) return table;
    for (int i = 0; i < count; ++i) table.push_back(withParameters(capability, parameterOf(i)));
    return table;
}

// setf and setb number colours blue 1, red 4, where setaf has red 1, blue 4.
int bgrOf(int color) {
    return ((color & 1) << 2) | (color & 2) | ((color & 4) >> 2) | (color & 8);
}

StringTable colorTable(const char* ansi, const char* bgr, int count) {
    if (raw(ansi)) return tableOf(ansi, count, [](int color) { return color; });
    return tableOf(bgr, count, bgrOf);
}

struct KeyName {
    const char* name;
    NamedKey key;
};
// The terminfo names of the keys the PC has: the function keys, the editing
// and cursor keys, and the keypad's corners, which stand for Home, PgUp, End
// and PgDn.
constexpr KeyName kKeyNames[] = {
    {"kf1", NamedKey::F1}, {"kf2", NamedKey::F2}, {"kf3", NamedKey::F3}, {"kf4", NamedKey::F4},
    {"kf5", NamedKey::F5}, {"kf6", NamedKey::F6}, {"kf7", NamedKey::F7}, {"kf8", NamedKey::F8},
    {"kf9", NamedKey::F9}, {"kf10", NamedKey::F10}, {"kf11", NamedKey::F11}, {"kf12", NamedKey::F12},
    {"khome", NamedKey::Home}, {"ka1", NamedKey::Home}, {"kfnd", NamedKey::Home},
    {"kend", NamedKey::End}, {"kc1", NamedKey::End}, {"kslt", NamedKey::End}, {"kll", NamedKey::End},
    {"kcuu1", NamedKey::Up}, {"kcud1", NamedKey::Down}, {"kcub1", NamedKey::Left}, {"kcuf1", NamedKey::Right},
    {"kpp", NamedKey::PageUp}, {"ka3", NamedKey::PageUp}, {"knp", NamedKey::PageDown}, {"kc3", NamedKey::PageDown},
    {"kich1", NamedKey::Insert}, {"kdch1", NamedKey::Delete}, {"kcbt", NamedKey::BackTab},
    {"kent", NamedKey::Enter},
};

TerminalCapabilities capabilitiesOfLoadedEntry() {
    TerminalCapabilities caps;
    caps.autoMargins = flagOf("am");
    caps.wrapGlitch = flagOf("xenl");
    caps.backColorErase = flagOf("bce");
    caps.moveInAttributes = flagOf("msgr");
    caps.colors = numberOf("colors");
    caps.pairs = numberOf("pairs");
    caps.directColor = flagOf("RGB") || flagOf("Tc");

    caps.clearScreen = stringOf("clear");
    caps.clearToEndOfLine = stringOf("el");
    caps.attributesOff = stringOf("sgr0");
    caps.bold = stringOf("bold");
    caps.blink = stringOf("blink");
    caps.reverse = stringOf("rev");
    caps.cursorInvisible = stringOf("civis");
    caps.cursorVisible = stringOf("cnorm");
    caps.carriageReturn = stringOf("cr");
    caps.cursorDown = stringOf("cud1");
    caps.cursorUp = stringOf("cuu1");
    caps.cursorBack = stringOf("cub1");
    caps.cursorHome = stringOf("home");
    caps.scrollForward = stringOf("ind");
    caps.scrollReverse = stringOf("ri");
    caps.ringBell = raw("bel") ? stringOf("bel") : stringOf("flash");
    caps.enterLineDrawing = stringOf("smacs");
    caps.exitLineDrawing = stringOf("rmacs");
    caps.lineDrawingPairs = stringOf("acsc");
    caps.enableLineDrawing = stringOf("enacs");
    caps.enterFullScreen = stringOf("smcup");
    caps.exitFullScreen = stringOf("rmcup");
    caps.keypadOn = stringOf("smkx");
    caps.keypadOff = stringOf("rmkx");
    for (const KeyName& name : kKeyNames) {
        const std::string bytes = stringOf(name.name);
        if (bytes.size() > 1 && bytes[0] == '\x1b') caps.keys.push_back({bytes, name.key, {}});
    }
    caps.entryRows = numberOf("lines");
    caps.entryColumns = numberOf("cols");

    if (const char* cup = raw("cup")) caps.cursorAddress = ExpandedOnDemand(cup);
    caps.columnAddress = tableOf("hpa", TerminalCapabilities::kColumns, [](int i) { return i; });
    caps.cursorForward = tableOf("cuf", TerminalCapabilities::kColumns, [](int i) { return i + 1; });
    caps.eraseCharacters = tableOf("ech", TerminalCapabilities::kColumns, [](int i) { return i + 1; });
    caps.foregrounds = colorTable("setaf", "setf", 16);
    caps.backgrounds = colorTable("setab", "setb", 8);
    if (const char* csr = raw("csr")) caps.scrollRegions = ExpandedOnDemand(csr);
    return caps;
}

}  // namespace

std::string_view ExpandedOnDemand::at(int first, int second) const {
    const int key = first * 1024 + second;
    auto found = expanded_.find(key);
    if (found == expanded_.end()) found = expanded_.emplace(key, withParameters(capability_.c_str(), first, second)).first;
    return found->second;
}

std::string wholeScrollRegion(const TerminalCapabilities& caps, int rows) {
    if (caps.scrollRegions.empty() || rows < 1) return "";
    return std::string(caps.scrollRegions.at(0, rows - 1));
}

std::optional<TerminalCapabilities> terminalCapabilitiesOf(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "Cannot use the terminal: TERM is not set.";
        return std::nullopt;
    }
    const std::string refusal =
        "Cannot use the terminal: TERM=\"" + name + "\" is not a full-screen terminal type known to this system.";
    // Load the entry on its own, leaving any terminal already set up alone.
    TERMINAL* const previous = cur_term;
    int status = 0;
    if (setupterm(name.c_str(), 2, &status) != OK) {
        set_curterm(previous);
        error = refusal;
        return std::nullopt;
    }
    TERMINAL* const loaded = cur_term;
    std::optional<TerminalCapabilities> caps = capabilitiesOfLoadedEntry();
    set_curterm(previous);
    del_curterm(loaded);
    if (caps->cursorAddress.empty()) {
        error = refusal;
        return std::nullopt;
    }
    return caps;
}

}  // namespace dos::console
