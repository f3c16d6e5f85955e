#include "platform/console/testing.h"

#include <deque>
#include <map>
#include <memory>

#include "platform/console/console_backend.h"
#include "platform/console/frame_diff.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace dos::console::testing {
namespace {

using console::Screen;

// Keys from the script, with keys scheduled on the virtual clock.
class ScriptedKeys : public runtime::KeySource {
public:
    int readKey() override {
        takeDueKeys();
        if (queue_.empty() && !scheduled_.empty()) {
            const auto next = scheduled_.begin()->first;
            runtime::advance(next - runtime::nowMs());
            takeDueKeys();
        }
        if (queue_.empty()) dos::exit(0);
        const int code = queue_.front();
        queue_.pop_front();
        return code;
    }

    bool keyWaiting() override {
        takeDueKeys();
        return !queue_.empty();
    }

    void push(const std::string& codes) {
        for (const char c : codes) queue_.push_back(static_cast<unsigned char>(c));
    }
    void schedule(std::int64_t atMs, const std::string& codes) { scheduled_[atMs] += codes; }
    std::size_t left() const {
        std::size_t count = queue_.size();
        for (const auto& [at, codes] : scheduled_) count += codes.size();
        return count;
    }

private:
    void takeDueKeys() {
        while (!scheduled_.empty() && scheduled_.begin()->first <= runtime::nowMs()) {
            push(scheduled_.begin()->second);
            scheduled_.erase(scheduled_.begin());
        }
    }

    std::deque<int> queue_;
    std::map<std::int64_t, std::string> scheduled_;
};

class HeadlessBackend : public console::Backend {
public:
    explicit HeadlessBackend(const Options& options) : options_(options) {
        keys_.push(options.keys);
    }

    int textMode() override { return options_.mode; }

    void present(const Screen& screen) override {
        ++record_.presents;
        if (options_.countChanges) countChanges(screen);
        shown_ = screen;
        if (options_.keepFrames) frames_.push_back(screen);
    }

    void finish(const Screen&) override { record_.finished = true; }
    runtime::KeySource* keys() override { return &keys_; }
    void cleared() override { ++record_.clears; }

    ScriptedKeys& scriptedKeys() { return keys_; }
    const Screen& shown() const { return shown_; }
    const std::vector<Screen>& frames() const { return frames_; }
    const Record& record() const { return record_; }

private:
    void countChanges(const Screen& screen) {
        const console::FrameDiff diff = console::diffFrames(shown_, screen);
        if (!diff.empty()) ++record_.changedPresents;
        record_.cellsChanged += diff.changedCells();
    }

    Options options_;
    ScriptedKeys keys_;
    Screen shown_;
    std::vector<Screen> frames_;
    Record record_;
};

// The backend of the last start; it stays installed, and readable, after the
// program ended, until the test's session ends.
HeadlessBackend& backend() {
    auto* installed = runtime::Session::active()
                          ? dynamic_cast<HeadlessBackend*>(console::installedBackend())
                          : nullptr;
    if (!installed) {
        start();
        installed = static_cast<HeadlessBackend*>(console::installedBackend());
    }
    return *installed;
}

}  // namespace

void start(const Options& options) {
    runtime::SessionSetup setup;
    setup.virtualClock = true;
    dos::runtime::testing::startSession(std::move(setup));
    console::install(std::make_unique<HeadlessBackend>(options));
}

void start(const std::string& keys, int mode) {
    Options options;
    options.keys = keys;
    options.mode = mode;
    start(options);
}

void pushKeys(const std::string& codes) {
    backend().scriptedKeys().push(codes);
}

void scheduleKeys(std::int64_t atMs, const std::string& codes) {
    backend().scriptedKeys().schedule(atMs, codes);
}

std::size_t keysLeft() {
    return backend().scriptedKeys().left();
}

const Screen& screen() {
    return console::screen();
}

const Screen& shownScreen() {
    return backend().shown();
}

const std::vector<Screen>& frames() {
    return backend().frames();
}

std::string rowBytes(int row, int fromColumn, int toColumn) {
    return screen().rowBytes(row, fromColumn, toColumn);
}

std::string trimmedRowText(int row) {
    std::string text = screen().rowBytes(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::uint8_t attrAt(int column, int row) {
    return screen().at(column, row).attr;
}

std::uint8_t byteAt(int column, int row) {
    return screen().at(column, row).byte;
}

const Record& record() {
    return backend().record();
}

}  // namespace dos::console::testing
