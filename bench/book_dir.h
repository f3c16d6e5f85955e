// A temporary directory, made the current one, holding a QUOREL.TXT of the
// given number of lines; the benchmarks of the reader start the reader in it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class BookDir {
public:
    BookDir(int lines, const std::string& text) {
        char pattern[] = "/tmp/reader_bench.XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::ofstream book(dir_ / "QUOREL.TXT", std::ios::binary);
        for (int i = 1; i <= lines; ++i) book << "Line " << i << text << "\r\n";
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~BookDir() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
