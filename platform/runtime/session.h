// The platform's state for one run of a program, with one owner: the clock,
// the random generator, the wait and exit hooks, the keyboard, the settings
// read from the environment, and each layer's own part (the console's cell
// model and backend, the graphics kit's screen).
//
// A program's main() makes one from the real backends; a test makes one from
// fakes. Destroying a session tears its parts down, newest first, so making a
// new one is the whole reset. The DOS-named operations work on the session in
// force, the newest one alive.
//
//   int main() {
//       dos::runtime::Session session(dos::runtime::SessionSetup::fromEnvironment());
//       ...
//       return dos::runtime::runProgram(reader::readerMain);
//   }
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dos::runtime {

class KeySource;

// The platform settings, read from the environment once, when a program
// starts; a test writes them instead.
struct Settings {
    std::string adapter;     // QUOREL_ADAPTER: the adapter detection finds ("" to detect)
    std::string outputPath;  // QUOREL_OUTPUT: the picture an off-screen run writes
    bool offscreen = false;  // graphics draw off-screen (QUOREL_OUTPUT set)
    std::string console;     // QUOREL_CONSOLE: "terminal", "window", or "" to choose
    std::string graphics;    // QUOREL_GRAPHICS: "terminal", "window", or "" to choose
    // QUOREL_TERMINAL_PICTURE: "kitty", "sixel", "blocks", or "" to ask the terminal
    std::string terminalPicture;
    // SOURCE_DATE_EPOCH: the time of day, in seconds since the epoch, that
    // the clock starts from, so that runs seeded by the time repeat. A later
    // one than kLatestSourceDateEpoch (9999-12-31 23:59:59 UTC) ends the
    // program at start with a line on standard error.
    std::optional<std::int64_t> sourceDateEpoch;
    static constexpr std::int64_t kLatestSourceDateEpoch = 253402300799;
    // NO_COLOR set and not empty: a terminal counts as one without colours.
    bool noColor = false;
    // ESCDELAY: how long, in milliseconds, the rest of a key's escape
    // sequence (or of a character) may take to come after its first bytes;
    // 25 unless set to a number from 0 to 10000, so that Esc alone acts at
    // once.
    int escapeDelayMs = kEscapeDelayMs;
    static constexpr int kEscapeDelayMs = 25;
    // QUOREL_BOOK_DIR: "user", an absolute folder, or "" for the current
    // directory: where the reader's files are kept (book_folder.h).
    std::string bookDir;
    // The user's own book folder, from XDG_DATA_HOME or HOME.
    std::string userBookFolder;

    static Settings fromEnvironment();
};

struct SessionSetup {
    Settings settings;
    bool virtualClock = false;  // delays advance a virtual clock and do not sleep
    std::int64_t startMs = 0;   // the virtual clock's first reading

    static SessionSetup fromEnvironment();
};

// One pause as the clock saw it: what asked for it and how long it was.
struct Pause {
    enum class Kind { Delay, Sleep, Other };
    Kind kind;
    std::int64_t ms;
    bool operator==(const Pause&) const = default;
};

using Hook = std::function<void()>;

// Hooks with ids that are never handed out twice in a process, so an id kept
// from an earlier session can never remove a newer hook.
class HookList {
public:
    int add(Hook hook);
    void remove(int id);
    bool empty() const { return hooks_.empty(); }
    // Runs every hook, oldest first, on a copy: a hook may remove itself.
    void runAll() const;
    // Takes the newest hook out of the list.
    Hook takeNewest();

private:
    std::vector<std::pair<int, Hook>> hooks_;
};

struct ClockState {
    bool virtualClock = false;
    std::int64_t virtualNowMs = 0;
    std::vector<Pause> pauses;  // the virtual clock's pauses, in order
    // The real clock: when the last pause was due to end, so
    // that a pause right behind it counts from there; nothing after a key
    // was waited for.
    std::optional<std::chrono::steady_clock::time_point> lastDeadline;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    // What the real clock's pauses sleep with (setRealClockSleeper); null:
    // a plain sleep.
    std::function<void(std::chrono::steady_clock::time_point)> sleeper;
};

// What the run-time services keep: the clock, the generator, the hooks, the
// keyboard, and whether a program's main routine is running.
struct RuntimeState {
    ClockState clock;
    HookList waitHooks;
    std::int64_t upcomingPauseMs = 0;  // the pause of the wait whose hooks are running
    HookList exitHooks;
    std::uint32_t randomState = 1;
    KeySource* keys = nullptr;  // what getch and kbhit read; null: an ended input
    int programDepth = 0;       // runProgram calls under way
    bool exiting = false;       // the exit hooks are running
    int endingStatus = 0;       // the status the program ends with
    bool failed = false;        // ends with 1 rather than 0 (failRun)
    std::vector<std::string> reportedLines;  // for standard error at the end (diagnostics.h)
    std::string unopenedFile;                // the last file that could not be opened, and why
    std::string unopenedReason;
    // Where files missing from the current directory are read from (the
    // installed data folder, in a book folder of the user's); "" for nowhere.
    std::string installedFilesFolder;
    std::string unopenedInstalledReason;  // and why its installed copy could not be, if looked for
};

// A layer's state kept in the session. Its destructor tears down what it
// holds by itself: by then the session no longer hands the part out.
class SessionPart {
public:
    virtual ~SessionPart() = default;
};

class Session {
public:
    // The layers that keep a part in the session.
    enum class Layer { Console, Graphics, Count };

    explicit Session(SessionSetup setup = {});
    // Destroys the parts, newest first, and makes the session made before
    // this one the session in force again.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The session in force. Calling a platform operation with no session
    // alive is a programming error: it says so and aborts.
    static Session& current();
    static bool active();

    Settings& settings() { return settings_; }
    RuntimeState& runtime() { return runtime_; }

    // The layer's part, made by `make` the first time it is asked for.
    template <class Part>
    Part& part(Layer layer) {
        auto& slot = parts_[static_cast<std::size_t>(layer)];
        if (!slot) adopt(layer, std::make_unique<Part>());
        return static_cast<Part&>(*slot);
    }

private:
    void adopt(Layer layer, std::unique_ptr<SessionPart> part);

    Session* previous_;
    Settings settings_;
    RuntimeState runtime_;
    std::array<std::unique_ptr<SessionPart>, static_cast<std::size_t>(Layer::Count)> parts_;
    std::vector<Layer> madeInOrder_;
};

}  // namespace dos::runtime
