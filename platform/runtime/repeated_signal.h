// For tests: a signal sent to the thread that made it, again and again
// until it goes, so that one of them arrives while that thread sleeps in
// the wait under test, whenever the wait begins.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace dos::runtime {

class RepeatedSignal {
public:
    explicit RepeatedSignal(int signo)
        : target_(pthread_self()), sender_([this, signo] {
              while (!stop_) {
                  pthread_kill(target_, signo);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          }) {}
    ~RepeatedSignal() {
        stop_ = true;
        sender_.join();
    }
    RepeatedSignal(const RepeatedSignal&) = delete;
    RepeatedSignal& operator=(const RepeatedSignal&) = delete;

private:
    pthread_t target_;
    std::atomic<bool> stop_{false};
    std::thread sender_;
};

}  // namespace dos::runtime
