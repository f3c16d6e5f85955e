#include "platform/runtime/textfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/textfile_test.XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    Bytes contents(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    Bytes readAll(const std::string& name, dos::LoneCarriageReturn lone) const {
        auto reader = dos::TextReader::open(path(name), lone);
        Bytes out;
        if (!reader) return out;
        for (int b; (b = reader->get()) >= 0;) out.push_back(static_cast<std::uint8_t>(b));
        EXPECT_EQ(reader->get(), -1) << "the end stays the end";
        return out;
    }

    fs::path dir_;
};

struct ReadCase {
    const char* name;
    std::string stored;
    std::string dropped;  // data read with every 13 dropped
    std::string kept;     // data read with a lone 13 kept
};

TEST_F(TextFileTest, ReadsWithDosTextRules) {
    const ReadCase cases[] = {
        {"crlf", "ab\r\ncd\r\n", "ab\ncd\n", "ab\ncd\n"},
        {"lone cr", "a\rb", "ab", "a\rb"},
        {"cr at end", "x\r", "x", "x\r"},
        {"cr before eof mark", "\r\x1a" "after", "", "\r"},
        {"eof mark ends data", "one\x1atwo", "one", "one"},
        {"eof mark first", "\x1a", "", ""},
        {"cr cr lf", "\r\r\n", "\n", "\r\n"},
        {"high bytes and zero", std::string("\xb0\x00\xff", 3), std::string("\xb0\x00\xff", 3),
         std::string("\xb0\x00\xff", 3)},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        put("f", c.stored);
        const auto drop = readAll("f", dos::LoneCarriageReturn::Drop);
        const auto keep = readAll("f", dos::LoneCarriageReturn::Keep);
        EXPECT_EQ(std::string(drop.begin(), drop.end()), c.dropped) << c.name;
        EXPECT_EQ(std::string(keep.begin(), keep.end()), c.kept) << c.name;
    }
}

TEST_F(TextFileTest, OpenRefusesMissingFilesAndDirectories) {
    EXPECT_EQ(dos::TextReader::open(path("missing")), nullptr);
    fs::create_directory(path("QUOREL.TXT"));
    EXPECT_EQ(dos::TextReader::open(path("QUOREL.TXT")), nullptr);
    EXPECT_NE(dos::TextReader::open("/dev/zero"), nullptr) << "a character device can be read";
}

TEST_F(TextFileTest, WritesLineFeedsAsCrLfAndNothingElseChanged) {
    const Bytes data{10, 13, 26, 0, 0xFF, 10};
    ASSERT_TRUE(dos::writeTextFile(path("BOOKMARK"), data));
    EXPECT_EQ(contents("BOOKMARK"), (Bytes{13, 10, 13, 26, 0, 0xFF, 13, 10}));
    struct stat info;
    ASSERT_EQ(::stat(path("BOOKMARK").c_str(), &info), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(TextFileTest, WrittenDataReadsBackWithLoneCarriageReturnsKept) {
    for (int value = 0; value < 256; ++value) {
        if (value == 26) continue;  // the end-of-file mark reads as the end of the data
        const Bytes data{static_cast<std::uint8_t>(value), 7};
        ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), data));
        EXPECT_EQ(readAll("COLOR.SET", dos::LoneCarriageReturn::Keep), data) << value;
    }
}

TEST_F(TextFileTest, SaveReplacesTheOldFileWholeAndLeavesNoTemporary) {
    put("COLOR.SET", "old contents");
    ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), Bytes{1, 2}));
    EXPECT_EQ(contents("COLOR.SET"), (Bytes{1, 2}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, SaveThatCannotBeMadeChangesNothing) {
    put("ro", "keep");
    fs::permissions(path("ro"), fs::perms::owner_read);
    EXPECT_FALSE(dos::writeTextFile(path("ro"), Bytes{1}));
    EXPECT_EQ(contents("ro"), (Bytes{'k', 'e', 'e', 'p'}));

    fs::create_directory(path("dir"));
    EXPECT_FALSE(dos::writeTextFile(path("dir"), Bytes{1}));
    EXPECT_TRUE(fs::is_directory(path("dir")));
}

TEST_F(TextFileTest, SaveInAReadOnlyDirectoryChangesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind root";
    put("old", "keep");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(dos::writeTextFile(path("old"), Bytes{1}));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(contents("old"), (Bytes{'k', 'e', 'e', 'p'}));
}

}  // namespace
