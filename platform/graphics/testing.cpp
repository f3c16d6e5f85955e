#include "platform/graphics/testing.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "platform/graphics/kit.h"
#include "platform/graphics/offscreen.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace gfx::testing {
namespace {

namespace rt = dos::runtime;

struct ScheduledKey {
    std::int64_t atMs;
    int code;
};

// Keys that become available when the virtual clock reaches their time,
// read from a schedule kept in time order.
class ScheduledKeys : public KeyFeed {
public:
    explicit ScheduledKeys(std::deque<ScheduledKey>* schedule) : schedule_(schedule) {}

    bool keyWaiting() override {
        return !schedule_->empty() && schedule_->front().atMs <= rt::nowMs();
    }

    int readKey() override {
        if (schedule_->empty()) return 27;
        // Copied, not referenced, because pop_front destroys the queue's element.
        const ScheduledKey key = schedule_->front();
        schedule_->pop_front();
        const std::int64_t now = rt::nowMs();
        // A key set for 500 and read at 200 moves the clock by 300; one already due leaves it
        // alone.
        if (key.atMs > now) rt::advance(key.atMs - now);
        return key.code;
    }

private:
    std::deque<ScheduledKey>* schedule_;
};

// The observer tests attach: what the program called, the key schedule and
// the screens asked for at chosen moments.
class Recorder : public Observer {
public:
    ~Recorder() override {
        // The hook holds a pointer to this object and must not outlive it.
        if (waitHook_) rt::removeWaitHook(waitHook_);
    }

    void onCall(const char* op, std::span<const int> args, const char* text) override {
        // The arguments are copied because the span only views the caller's data.
        calls.push_back(Call{op, std::vector<int>(args.begin(), args.end()), text});
    }
    void onText(const TextCall& call) override { textCalls.push_back(call); }
    void onClose() override { closed = true; }

    void snapshotAt(std::int64_t atMs) {
        // Equal times are kept, so asking twice for one moment yields two copies.
        pending_.insert(std::upper_bound(pending_.begin(), pending_.end(), atMs), atMs);
        // One hook serves all requests; an id of 0 means none has been added yet.
        if (!waitHook_) waitHook_ = rt::addWaitHook([this] { takeDueSnapshots(); });
    }

    std::vector<Call> calls;
    std::vector<TextCall> textCalls;
    bool closed = false;
    std::deque<ScheduledKey> schedule;
    std::vector<Frame> snapshots;

private:
    // Several moments may fall due at one wait, and each gets its own copy: requests for 100 and
    // 150 with a wait at 200 add two equal frames.
    void takeDueSnapshots() {
        const std::int64_t now = rt::nowMs();
        while (!pending_.empty() && pending_.front() <= now) {
            pending_.erase(pending_.begin());
            snapshots.push_back(screen());
        }
    }

    std::vector<std::int64_t> pending_;  // in time order
    int waitHook_ = 0;
};

// The bounds test must come before the index: at width 320, x = 320 would otherwise read the first
// pixel of the next row.
int pixelOf(std::span<const std::uint8_t> pixels, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[static_cast<std::size_t>(y) * width + x];
}

// The cast fails for no observer or one of another type; a fresh Recorder is then attached, which
// makes the static_cast valid.
Recorder& recorder() {
    if (auto* attached = dynamic_cast<Recorder*>(attachedObserver())) return *attached;
    startRecording();
    return static_cast<Recorder&>(*attachedObserver());
}

}  // namespace

void startOffscreen(const std::string& adapter) {
    rt::SessionSetup setup;
    setup.settings.adapter = adapter;
    setup.settings.offscreen = true;
    setup.virtualClock = true;
    rt::testing::startSession(std::move(setup));
    startRecording();
    std::deque<ScheduledKey>* schedule = &recorder().schedule;
    useOffscreenKeys([schedule] { return std::make_unique<ScheduledKeys>(schedule); });
}

void startRecording() {
    attachObserver(std::make_unique<Recorder>());
}

void writePictureAtClose(const std::string& path) {
    rt::Session::current().settings().outputPath = path;
}

void scheduleKey(std::int64_t atMs, int code) {
    std::deque<ScheduledKey>& schedule = recorder().schedule;
    // Keep time order; keys at the same time stay in the order scheduled.
    auto at = std::upper_bound(schedule.begin(), schedule.end(), atMs,
                               [](std::int64_t t, const ScheduledKey& key) { return t < key.atMs; });
    schedule.insert(at, ScheduledKey{atMs, code});
}

int Frame::pixel(int x, int y) const {
    return pixelOf(pixels, width, height, x, y);
}

Frame screen() {
    const OpenScreen& s = kit().screen;
    const std::span<const std::uint8_t> pixels = s.pixels.pixels();
    return Frame{s.mode.width, s.mode.height, {pixels.begin(), pixels.end()}};
}

// This is a view of the kit's own pixels, so later drawing shows through it; use screen() for a
// lasting copy.
std::span<const std::uint8_t> screenPixels() {
    return kit().screen.pixels.pixels();
}

int pixel(int x, int y) {
    const OpenScreen& s = kit().screen;
    return pixelOf(s.pixels.pixels(), s.mode.width, s.mode.height, x, y);
}

int screenWidth() {
    return kit().screen.mode.width;
}

int screenHeight() {
    return kit().screen.mode.height;
}

void snapshotAt(std::int64_t atMs) {
    recorder().snapshotAt(atMs);
}

const std::vector<Frame>& snapshots() {
    return recorder().snapshots;
}

// The reference is to the recorder's live list, which grows with further calls.
const std::vector<Call>& calls() {
    return recorder().calls;
}

const std::vector<TextCall>& textCalls() {
    return recorder().textCalls;
}

bool graphicsClosed() {
    return recorder().closed;
}

}  // namespace gfx::testing
