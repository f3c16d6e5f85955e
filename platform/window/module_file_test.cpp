#include "platform/window/module_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dos::windowing {
namespace {

namespace fs = std::filesystem;

class ModuleFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("module-file-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ifstream in(QUOREL_WINDOW_MODULE, std::ios::binary);
        module_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(module_.size(), 4096u);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
    std::string module_;
};

TEST_F(ModuleFile, TheBuiltModuleIsSound) {
    EXPECT_EQ(moduleFileFault(QUOREL_WINDOW_MODULE), "");
}

// Cut anywhere, from inside the ELF header to one byte short: never handed
// to the loader, which would fault on the missing pages.
TEST_F(ModuleFile, ATruncatedModuleIsDamaged) {
    const std::size_t size = module_.size();
    for (const std::size_t kept : {std::size_t{0}, std::size_t{10}, std::size_t{64}, std::size_t{100},
                                   std::size_t{4096}, size / 2, size - 4096, size - 1}) {
        const std::string fault = moduleFileFault(write("cut.so", module_.substr(0, kept)));
        EXPECT_TRUE(fault.starts_with("is damaged: ")) << kept << " bytes: " << fault;
    }
    EXPECT_EQ(moduleFileFault(write("cut.so", module_.substr(0, size / 2))),
              "is damaged: " + std::to_string(size / 2) + " bytes where its headers promise " + std::to_string(size));
}

TEST_F(ModuleFile, WhatIsNoModuleIsSaidSo) {
    EXPECT_EQ(moduleFileFault((dir_ / "missing.so").string()), "cannot be opened (No such file or directory)");
    EXPECT_EQ(moduleFileFault(dir_.string()), "is not a regular file");
    const std::string fifo = (dir_ / "fifo.so").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(moduleFileFault(fifo), "is not a regular file");  // and it returns: no writer is waited for
    EXPECT_EQ(moduleFileFault(write("text.so", std::string(200, 'x'))), "is not a shared library (no ELF header)");
    std::string program = module_;
    program[16] = 2;  // e_type: an executable, not a shared object
    EXPECT_EQ(moduleFileFault(write("program.so", program)), "is not a shared library of this machine");
    std::string farTable = module_;
    for (int i = 0x28; i < 0x30; ++i) farTable[i] = '\xff';  // e_shoff at the end of the address space
    EXPECT_EQ(moduleFileFault(write("far.so", farTable)), "is damaged: its headers point past any file");
}

}  // namespace
}  // namespace dos::windowing
