#include "platform/runtime/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/book_folder.h"

namespace dos::runtime {
namespace {

Session* inForce = nullptr;

// Ids count on across sessions: see HookList.
int nextHookId = 1;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A whole number of seconds, or nothing for anything else. A number
// beyond `most` gives most + 1, counted no further, so no digits overflow.
std::optional<std::int64_t> secondsIn(const std::string& text, std::int64_t most) {
    if (text.empty()) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        if (seconds <= most) seconds = seconds * 10 + (c - '0');
    }
    return std::min(seconds, most + 1);
}

// SOURCE_DATE_EPOCH, which is not used when it is not a whole number of
// seconds. One the clock cannot count from ends the program at start, as
// any setting the platform cannot use does.
std::optional<std::int64_t> sourceDateEpochSetting() {
    const std::string text = environment("SOURCE_DATE_EPOCH");
    const std::optional<std::int64_t> seconds = secondsIn(text, Settings::kLatestSourceDateEpoch);
    if (seconds && *seconds > Settings::kLatestSourceDateEpoch) {
        std::fprintf(stderr, "%s: SOURCE_DATE_EPOCH must be at most %lld seconds (the end of the year 9999)\n",
                     program_invocation_short_name, static_cast<long long>(Settings::kLatestSourceDateEpoch));
        std::exit(1);
    }
    return seconds;
}

// A number of milliseconds from 0 to 10000, as terminal programs read
// ESCDELAY; `otherwise` for anything else.
int delayIn(const std::string& text, int otherwise) {
    if (text.empty() || text.size() > 5) return otherwise;
    int ms = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return otherwise;
        ms = ms * 10 + (c - '0');
    }
    return ms <= 10000 ? ms : otherwise;
}

}  // namespace

int HookList::add(Hook hook) {
    hooks_.emplace_back(nextHookId, std::move(hook));
    return nextHookId++;
}

void HookList::remove(int id) {
    std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

void HookList::runAll() const {
    // A list holds a hook or two and runs at every wait: their copy is kept
    // on the stack when it fits, not in a vector of its own.
    constexpr std::size_t ON_STACK = 4;
    if (hooks_.size() > ON_STACK) {
        const auto hooks = hooks_;
        for (const auto& entry : hooks) entry.second();
        return;
    }
    std::array<Hook, ON_STACK> hooks;
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count; ++i) hooks[i] = hooks_[i].second;
    for (std::size_t i = 0; i < count; ++i) hooks[i]();
}

Hook HookList::takeNewest() {
    Hook hook = std::move(hooks_.back().second);
    hooks_.pop_back();
    return hook;
}

Settings Settings::fromEnvironment() {
    Settings settings;
    settings.adapter = environment("QUOREL_ADAPTER");
    settings.outputPath = environment("QUOREL_OUTPUT");
    settings.offscreen = !settings.outputPath.empty();
    settings.console = environment("QUOREL_CONSOLE");
    settings.graphics = environment("QUOREL_GRAPHICS");
    settings.terminalPicture = environment("QUOREL_TERMINAL_PICTURE");
    settings.sourceDateEpoch = sourceDateEpochSetting();
    settings.noColor = !environment("NO_COLOR").empty();
    settings.escapeDelayMs = delayIn(environment("ESCDELAY"), Settings::kEscapeDelayMs);
    settings.bookDir = environment("QUOREL_BOOK_DIR");
    settings.userBookFolder = dos::runtime::userBookFolder(environment("XDG_DATA_HOME"), environment("HOME"));
    return settings;
}

SessionSetup SessionSetup::fromEnvironment() {
    SessionSetup setup;
    setup.settings = Settings::fromEnvironment();
    return setup;
}

Session::Session(SessionSetup setup) : previous_(inForce), settings_(std::move(setup.settings)) {
    runtime_.clock.virtualClock = setup.virtualClock;
    runtime_.clock.virtualNowMs = setup.startMs;
    inForce = this;
}

Session::~Session() {
    // A part's teardown may still call the platform (a backend giving the
    // terminal back): this session stays in force until the last is gone.
    while (!madeInOrder_.empty()) {
        const Layer layer = madeInOrder_.back();
        madeInOrder_.pop_back();
        parts_[static_cast<std::size_t>(layer)].reset();
    }
    inForce = previous_;
}

Session& Session::current() {
    if (!inForce) {
        std::fputs("platform: an operation was called with no session in force\n", stderr);
        std::abort();
    }
    return *inForce;
}

bool Session::active() {
    return inForce != nullptr;
}

void Session::adopt(Layer layer, std::unique_ptr<SessionPart> part) {
    parts_[static_cast<std::size_t>(layer)] = std::move(part);
    madeInOrder_.push_back(layer);
}

}  // namespace dos::runtime
