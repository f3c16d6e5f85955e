// The PC's keyboard buffer: it held 15 keys and dropped what came beyond,
// so a flood of repeated keys never queues up minutes of work. A key is one
// code, or 0 and a scan code; both codes go in or neither does.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

namespace dos::runtime {

class TypeAhead {
public:
    static constexpr std::size_t kKeys = 15;

    // Adds the keys the codes make, in order, while there is room.
    void add(std::span<const int> codes) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            std::vector<int> key{codes[i]};
            if (codes[i] == 0 && i + 1 < codes.size()) key.push_back(codes[++i]);
            if (keys_.size() < kKeys) keys_.push_back(std::move(key));
        }
    }
    bool empty() const { return keys_.empty(); }
    std::size_t keys() const { return keys_.size(); }
    // The next code; call only when not empty.
    int take() {
        std::vector<int>& key = keys_.front();
        const int code = key.front();
        key.erase(key.begin());
        if (key.empty()) keys_.pop_front();
        return code;
    }

private:
    std::deque<std::vector<int>> keys_;
};

}  // namespace dos::runtime
