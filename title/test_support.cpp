#include "title/test_support.h"

#include <algorithm>

#include "platform/graphics/graphics.h"
#include "title/title.h"

namespace title::test {
namespace {

void startRun(const std::string& adapter, const std::vector<Key>& keys) {
    dos::runtime::reset();
    gfx::testing::startOffscreen(adapter);
    for (const Key& key : keys) gfx::testing::scheduleKey(key.atMs, key.code);
}

void startUpOnly() {
    registerImages();
    startGraphics();
    computeScaleModel();
    gfx::closegraph();
}

}  // namespace

int runTitle(const std::string& adapter, const std::vector<Key>& keys) {
    startRun(adapter, keys);
    return dos::runtime::runProgram(titleMain);
}

int runStartUp(const std::string& adapter) {
    startRun(adapter, {});
    return dos::runtime::runProgram(startUpOnly);
}

std::vector<Pause> prescribedPauses() {
    std::vector<Pause> prescribed;
    for (const Pause& pause : dos::runtime::pauses()) {
        if (pause.kind != Pause::Kind::Other) prescribed.push_back(pause);
    }
    return prescribed;
}

std::int64_t clockAfter(Pause::Kind kind, std::int64_t ms, int nth) {
    std::int64_t clock = 0;
    for (const Pause& pause : dos::runtime::pauses()) {
        clock += pause.ms;
        if (pause.kind == kind && pause.ms == ms && nth-- == 0) return clock;
    }
    return -1;
}

std::vector<gfx::testing::Call> callsOf(const std::string& op) {
    std::vector<gfx::testing::Call> found;
    for (const auto& call : gfx::testing::calls()) {
        if (call.op == op) found.push_back(call);
    }
    return found;
}

std::vector<Sweep> beamSweeps() {
    const auto& calls = gfx::testing::calls();
    // The beam starts after the last face line, which follows the last triangle.
    auto lastFill = std::find_if(calls.rbegin(), calls.rend(),
                                 [](const auto& call) { return call.op == "fillpoly"; });
    if (lastFill == calls.rend()) return {};
    auto it = lastFill.base();
    int faceLines = 0;
    while (it != calls.end() && faceLines < 11) {
        if ((it++)->op == "line") ++faceLines;
    }

    std::vector<Sweep> sweeps;
    int color = -1;
    for (; it != calls.end() && it->op != "outtextxy" && it->op != "settextstyle"; ++it) {
        if (it->op == "setcolor") {
            const int previous = color;
            color = it->args.at(0);
            // The wipe's colour comes back after the edge is mended: same sweep.
            if (color == 15 || (color == 0 && previous != 7)) sweeps.push_back({color == 15, {}, {}});
        } else if (it->op == "line" && !sweeps.empty()) {
            Sweep& sweep = sweeps.back();
            const Line line{it->args.at(0), it->args.at(1), it->args.at(2), it->args.at(3)};
            if (color == 7) {
                if (sweep.mended.empty()) sweep.mendedAfterLines = static_cast<int>(sweep.lines.size());
                sweep.mended.push_back(line);
            } else {
                sweep.lines.push_back(line);
            }
        }
    }
    return sweeps;
}

}  // namespace title::test
