#include "platform/runtime/textfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/runtime/end_signals.h"
#include "platform/runtime/repeated_signal.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array rather than a string constant.
        char pattern[] = "/tmp/textfile_test.XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // Removing entries needs write permission on the directory, which a test may have taken
        // away, so it is given back first.
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Replaces any earlier file of that name. The stream is a temporary, so it is flushed and
    // closed at the end of the statement and the bytes are on disk when the caller goes on.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // The bytes as stored, with no DOS rules applied. A file that cannot be opened gives an empty
    // result, just like an empty file.
    Bytes contents(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Reads to the first -1, then asks once more to see that the end is lasting. A reader that
    // could not be opened gives empty data, so a case that expects data fails by comparison.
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

// The byte strings are std::string so that they can hold a zero byte. Such a value needs its
// length spelled out, as a plain literal would stop at the zero.
struct ReadCase {
    const char* name;
    std::string stored;
    std::string dropped;  // data read with every 13 dropped
    std::string kept;     // data read with a lone 13 kept
};

TEST_F(TextFileTest, ReadsWithDosTextRules) {
    // In "cr cr lf" the first 13 is followed by 13, so it is a lone one and Keep leaves it, while
    // the second joins the 10: 13 13 10 reads as 13 10. Drop removes both and leaves 10. The
    // literal before "after" is split because the hex escape would otherwise take in the letters
    // "af" as further digits.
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

// read() in pieces gives what get() gives byte by byte, each piece ending
// after the stop byte, at `most` bytes, or at the end of the data; also
// across the reader's 4096-byte refills, with a 13 10 split between two and
// a byte 26 beyond the first.
TEST_F(TextFileTest, ReadInPiecesGivesTheBytesGetGives) {
    std::string long_text;
    // Lines whose number divides by 5 end in a bare 10 and the others in 13 10, so both endings
    // occur in one file. More than 9000 bytes take at least three fills of 4096.
    for (int i = 0; long_text.size() < 9000; ++i) long_text += "line " + std::to_string(i) + (i % 5 ? "\r\n" : "\n");
    // The x's fill offsets 0 to 4094, which puts the 13 at 4095, the last byte of the first fill,
    // and its 10 at the start of the second.
    std::string split(4095, 'x');
    split += "\r\nafter\rlone\n";
    const std::string stored[] = {"ab\r\ncd\r\n", "a\rb", "\r\x1a" "after", "one\ntwo\x1athree", "",
                                  std::string("\xb0\x00\n\xff", 4), long_text, split,
                                  long_text + "\x1a" "after the mark\n"};
    for (const std::string& file : stored) {
        put("f", file);
        for (const auto lone : {dos::LoneCarriageReturn::Drop, dos::LoneCarriageReturn::Keep}) {
            const Bytes whole = readAll("f", lone);
            // The sizes run from single bytes to more than one buffer holds. With 5000, the first
            // piece of the split file is 4095 x's and the 10, so one call has to go on past a
            // refill.
            for (const std::size_t most : {1u, 3u, 77u, 5000u}) {
                auto reader = dos::TextReader::open(path("f"), lone);
                Bytes pieces;
                char piece[5000];
                for (std::size_t n; (n = reader->read(piece, most, '\n')) > 0;) {
                    const bool endsAtStop = piece[n - 1] == '\n';
                    // A piece may be shorter than asked for in two cases: it ends at the stop
                    // byte, or it reaches the end of the data. Anything else would tell a caller
                    // that the data had ended too early.
                    EXPECT_TRUE(n == most || endsAtStop || pieces.size() + n == whole.size());
                    // The search leaves out the last byte, so finding nothing returns its end,
                    // piece + n - 1. An earlier stop byte would return a smaller pointer.
                    EXPECT_TRUE(std::find(piece, piece + n - 1, '\n') == piece + n - 1) << "one stop, last";
                    pieces.insert(pieces.end(), piece, piece + n);
                }
                EXPECT_EQ(pieces, whole) << file.substr(0, 20) << ", at most " << most;
                EXPECT_EQ(reader->get(), -1) << "the end stays the end";
            }
        }
    }
}

// One kind of directory entry and whether the reader should accept it. A descriptor returned by
// make belongs to the test, which closes it after the open has been tried.
struct OpenCase {
    const char* name;
    // Makes the file at the path; a descriptor it keeps open, or -1.
    int (*make)(const std::string& path);
    bool opens;
};

int makeNothing(const std::string&) { return -1; }

int makeFile(const std::string& path) {
    std::ofstream(path) << "a book\n";
    return -1;
}

int makeDirectory(const std::string& path) {
    fs::create_directory(path);
    return -1;
}

int makeFifo(const std::string& path) {
    ::mkfifo(path.c_str(), 0600);
    return -1;
}

// A FIFO whose writer never writes: a blocking open or read would wait forever.
int makeFifoWithWriter(const std::string& path) {
    ::mkfifo(path.c_str(), 0600);
    // Opening for both reading and writing gives the FIFO a writer without waiting for a second
    // process. The descriptor must stay open during the test, or the FIFO would be without a
    // writer again.
    return ::open(path.c_str(), O_RDWR | O_NONBLOCK);
}

int makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminating zero. The structure starts zeroed and the limit leaves out its last
    // byte, so the path ends in a zero whatever its length.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(fd, 1);
    return fd;
}

int makeLinkTo(const char* target, const std::string& path) {
    fs::create_symlink(target, path);
    return -1;
}

// The names also serve as file names in the test's directory, so they must differ from one another
// and contain no slash. The devices are reached through links, which keeps every case a path in
// that directory.
const OpenCase openCases[] = {
    {"missing", makeNothing, false},
    {"regular file", makeFile, true},
    {"directory", makeDirectory, false},
    {"fifo without a writer", makeFifo, false},
    {"fifo whose writer never writes", makeFifoWithWriter, false},
    {"socket", makeSocket, false},
    {"character device dev zero", [](const std::string& p) { return makeLinkTo("/dev/zero", p); }, true},
    {"character device dev null", [](const std::string& p) { return makeLinkTo("/dev/null", p); }, true},
};

TEST_F(TextFileTest, OpensOnlyRegularFilesAndCharacterDevices) {
    for (const OpenCase& c : openCases) {
        const std::string name = path(c.name);
        // Held until after the open below, so that the FIFO still has its writer and the socket
        // its listener when the reader looks at them.
        const int kept = c.make(name);
        const auto reader = dos::TextReader::open(name);
        EXPECT_EQ(reader != nullptr, c.opens) << c.name;
        if (reader) {
            EXPECT_FALSE(reader->failed()) << c.name;
        }
        if (kept >= 0) ::close(kept);
    }
}

TEST_F(TextFileTest, ReadErrorEndsTheDataAsAFailure) {
    // Reading this process's memory at address 0 fails with EIO: a regular
    // file by fstat that cannot be read.
    auto unreadable = dos::TextReader::open("/proc/self/mem");
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(unreadable->get(), -1);
    EXPECT_TRUE(unreadable->failed());
    EXPECT_EQ(unreadable->failure(), "Cannot read /proc/self/mem: Input/output error");
    EXPECT_EQ(unreadable->get(), -1) << "the end stays the end";
    EXPECT_TRUE(unreadable->failed());

    // The three ordinary ends, which must not count as failures: an empty file, the end of the
    // file after data, and a byte 26 with more bytes behind it.
    for (const char* stored : {"", "data", "end\x1a" "mark"}) {
        put("f", stored);
        auto whole = dos::TextReader::open(path("f"));
        while (whole->get() >= 0) {
        }
        EXPECT_FALSE(whole->failed()) << "the end of " << stored;
        EXPECT_EQ(whole->failure(), "");
    }
}

TEST_F(TextFileTest, WritesLineFeedsAsCrLfAndNothingElseChanged) {
    // The two 10s grow to 13 10, so six data bytes become eight. The 13 is followed by 26 and is
    // stored alone, and the 26 does not cut the writing short.
    const Bytes data{10, 13, 26, 0, 0xFF, 10};
    ASSERT_TRUE(dos::writeTextFile(path("BOOKMARK"), data));
    EXPECT_EQ(contents("BOOKMARK"), (Bytes{13, 10, 13, 26, 0, 0xFF, 13, 10}));
    struct stat info;
    ASSERT_EQ(::stat(path("BOOKMARK").c_str(), &info), 0);
    // umask returns the old mask only while setting a new one, so it is set to 0 and put straight
    // back. With a mask of 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(TextFileTest, WrittenDataReadsBackWithLoneCarriageReturnsKept) {
    for (int value = 0; value < 256; ++value) {
        if (value == 26) continue;  // the end-of-file mark reads as the end of the data
        // The 7 shows that the data goes on after the tested byte, and it makes 13 a lone one: 13
        // 7 is stored unchanged and read back by Keep. A 10 is stored as 13 10 and comes back as
        // 10.
        const Bytes data{static_cast<std::uint8_t>(value), 7};
        ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), data));
        EXPECT_EQ(readAll("COLOR.SET", dos::LoneCarriageReturn::Keep), data) << value;
    }
}

TEST_F(TextFileTest, SaveReplacesTheOldFileWholeAndLeavesNoTemporary) {
    put("COLOR.SET", "old contents");
    ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), Bytes{1, 2}));
    EXPECT_EQ(contents("COLOR.SET"), (Bytes{1, 2}));
    // The saved file must be the one entry left; a temporary that was not renamed or removed would
    // make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(TextFileTest, SaveThatCannotBeMadeChangesNothing) {
    put("ro", "keep");
    // The directory stays writable, so a rename over the file would still be possible. The refusal
    // has to come from the file's own mode.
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
    // Reading and searching stay allowed but creating entries does not, so no temporary file can
    // be made beside the old one, although the old file itself is writable.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(dos::writeTextFile(path("old"), Bytes{1}));
    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_EQ(contents("old"), (Bytes{'k', 'e', 'e', 'p'}));
}

// --- saves over links, and what a replaced file keeps ---------------------

constexpr uid_t OTHER_USER = 65534;  // nobody
constexpr gid_t OTHER_GROUP = 65534;

const Bytes SAVED{3};
// Much longer than the single byte of SAVED, so any remainder of the old contents would show in
// the comparison.
const std::string OLD_CONTENTS = "eighteen bytes old";

struct Link {
    std::string name;
    std::string target;  // "<dir>/" stands for the case's directory
};

struct OwnLinkCase {
    const char* name;
    std::vector<Link> links;  // the first is the saved name
    std::string file;         // where the save lands
    bool fileExists;
};

// A relative target counts from the directory of its link, not from the current one, and these
// links lie outside the current directory. The last case has no file at the end of the link, so
// the save has to create it there.
const OwnLinkCase ownLinkCases[] = {
    {"relative link", {{"BOOKMARK", "saved"}}, "saved", true},
    {"link into a subdirectory", {{"BOOKMARK", "sub/saved"}}, "sub/saved", true},
    {"absolute link", {{"BOOKMARK", "<dir>/saved"}}, "saved", true},
    {"link to a link", {{"BOOKMARK", "middle"}, {"middle", "saved"}}, "saved", true},
    {"link to a file not made yet", {{"BOOKMARK", "saved"}}, "saved", false},
};

std::string expandDir(const std::string& target, const fs::path& dir) {
    const std::string marker = "<dir>/";
    // rfind with position 0 can match just at the start, which makes it a test for a prefix. For a
    // directory /tmp/d, "<dir>/saved" becomes /tmp/d/saved; a target without the marker is
    // returned as it is.
    return target.rfind(marker, 0) == 0 ? (dir / target.substr(marker.size())).string() : target;
}

// Uses lstat, so a link would report its own mode rather than its target's. The mask keeps the
// set-id and sticky bits along with the permissions.
mode_t modeOf(const fs::path& p) {
    struct stat info;
    EXPECT_EQ(::lstat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

TEST_F(TextFileTest, SaveGoesThroughTheUsersOwnLinks) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (std::size_t i = 0; i < std::size(ownLinkCases); ++i) {
        const OwnLinkCase& c = ownLinkCases[i];
        const fs::path dir = dir_ / std::to_string(i);
        fs::create_directories(dir / "sub");
        if (c.fileExists) {
            std::ofstream(dir / c.file) << OLD_CONTENTS;
            // Mode 0600 differs from what a new file gets under a common mask such as 022, which
            // is 0644, so a save that lost the old mode would be noticed.
            fs::permissions(dir / c.file, fs::perms::owner_read | fs::perms::owner_write);
        }
        for (const Link& link : c.links) fs::create_symlink(expandDir(link.target, dir), dir / link.name);

        ASSERT_TRUE(dos::writeTextFile((dir / c.links[0].name).string(), SAVED)) << c.name;
        std::ifstream in(dir / c.file, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), SAVED) << c.name;
        EXPECT_EQ(modeOf(dir / c.file), c.fileExists ? 0600 : 0666 & ~mask) << c.name;
        for (const Link& link : c.links) {
            // Renaming the temporary file over the saved name itself would turn the link into a
            // regular file. The link must survive with its target unchanged, and the data must
            // land at its end.
            EXPECT_TRUE(fs::is_symlink(dir / link.name)) << c.name << ": " << link.name;
            EXPECT_EQ(fs::read_symlink(dir / link.name), expandDir(link.target, dir)) << c.name;
        }
    }
}

// BOOKMARK -> [middle ->] victim, each ours or another user's.
struct ForeignLinkCase {
    const char* name;
    bool linkOurs;
    bool withMiddle, middleOurs;
    bool fileOurs;
};

// In each case one element, and no other, belongs to another user, so that element alone must stop
// the save. In the last, the user owns both BOOKMARK and victim, and the refusal depends on the
// link between them.
const ForeignLinkCase foreignLinkCases[] = {
    {"link planted by another user", false, false, false, true},
    {"own link to another user's file", true, false, false, false},
    {"own link through a planted link", true, true, false, true},
};

// What the directory holds: each name with its kind, mode, owner, contents
// or link target.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat info;
        ::lstat(entry.path().c_str(), &info);
        std::string line = entry.path().filename().string() + " " + std::to_string(info.st_mode) + " " +
                           std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + " ";
        if (S_ISLNK(info.st_mode)) {
            line += "-> " + fs::read_symlink(entry.path()).string();
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            line += std::string(std::istreambuf_iterator<char>(in), {});
        }
        entries.push_back(line);
    }
    // Directory iteration has no fixed order, so the lines are sorted before two listings are
    // compared. A leftover temporary would appear as an extra line.
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(TextFileTest, SaveLeavesLinksOfOtherUsersAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link and a file to another user (uid 65534)";
    for (std::size_t i = 0; i < std::size(foreignLinkCases); ++i) {
        const ForeignLinkCase& c = foreignLinkCases[i];
        const fs::path dir = dir_ / std::to_string(i);
        fs::create_directory(dir);
        const fs::path file = dir / "victim", middle = dir / "middle", link = dir / "BOOKMARK";
        std::ofstream(file) << OLD_CONTENTS;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        if (c.withMiddle) {
            fs::create_symlink(file, middle);
            if (!c.middleOurs) {
                // lchown changes the link itself; chown would follow it and give away the victim
                // instead.
                ASSERT_EQ(::lchown(middle.c_str(), OTHER_USER, OTHER_GROUP), 0);
            }
        }
        fs::create_symlink(c.withMiddle ? middle : file, link);
        if (!c.linkOurs) {
            ASSERT_EQ(::lchown(link.c_str(), OTHER_USER, OTHER_GROUP), 0);
        }
        if (!c.fileOurs) {
            ASSERT_EQ(::chown(file.c_str(), OTHER_USER, OTHER_GROUP), 0);
        }
        // Taken after the owners are set, so that a difference later can come from the save alone.
        const auto before = listing(dir);

        EXPECT_FALSE(dos::writeTextFile(link.string(), SAVED)) << c.name;
        EXPECT_EQ(listing(dir), before) << c.name << ": nothing changed";
    }
}

TEST_F(TextFileTest, SaveKeepsTheModeOfTheFileItReplaces) {
    // With a mask of 022, modes 0664 and 0666 would be trimmed to 0644 if the new file were simply
    // created with them, so the mode must be set explicitly. 0200 shows that a save does not need
    // to read the old file.
    for (const mode_t mode : {0600, 0640, 0664, 0700, 0200, 0666}) {
        put("COLOR.SET", "old");
        ::chmod(path("COLOR.SET").c_str(), mode);
        ASSERT_TRUE(dos::writeTextFile(path("COLOR.SET"), SAVED)) << std::oct << mode;
        EXPECT_EQ(modeOf(path("COLOR.SET")), mode) << std::oct << mode;
        fs::remove(path("COLOR.SET"));
    }
}

// A group of the user's other than the one new files get; 0 when none.
gid_t otherGroupOfTheUser() {
    if (::geteuid() == 0) return OTHER_GROUP;
    // The first call, with size 0, just returns the number of groups; the second fills the list
    // and returns how many it stored.
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (const gid_t g : groups) {
        if (g != ::getegid()) return g;
    }
    return 0;
}

TEST_F(TextFileTest, SaveKeepsTheOwnerAndGroupWhereAllowed) {
    const gid_t group = otherGroupOfTheUser();
    if (group == 0) GTEST_SKIP() << "the user belongs to no second group to give the file";
    // Root may keep another user's file theirs; others keep their own.
    const uid_t owner = ::geteuid() == 0 ? OTHER_USER : ::geteuid();
    put("BOOKMARK", "old");
    ::chmod(path("BOOKMARK").c_str(), 0664);
    ASSERT_EQ(::chown(path("BOOKMARK").c_str(), owner, group), 0);

    ASSERT_TRUE(dos::writeTextFile(path("BOOKMARK"), SAVED));
    struct stat info;
    ASSERT_EQ(::stat(path("BOOKMARK").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(contents("BOOKMARK"), SAVED);
}

// A file that is a terminal (a link to /dev/tty) waits in its read until
// something is typed. The pseudo-terminal's slave side plays that file.
class TextFileOnATerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::runtime::testing::startSession();
        openTerminal();
    }
    void TearDown() override {
        closeTerminal();
        dos::runtime::testing::stopSession();
    }
    // A terminal of its own for each read, so nothing typed for one is left
    // for the next.
    void openTerminal() {
        closeTerminal();
        keyboard_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (keyboard_ < 0 || ::grantpt(keyboard_) != 0 || ::unlockpt(keyboard_) != 0)
            GTEST_SKIP() << "no pseudo-terminal";
        terminalPath = ::ptsname(keyboard_);
        // Bytes as typed, one read each, with no line editing or signals.
        const int slave = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        termios modes{};
        ASSERT_EQ(::tcgetattr(slave, &modes), 0);
        ::cfmakeraw(&modes);
        ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
        ::close(slave);
    }
    void closeTerminal() {
        typingCancelled_ = true;
        if (typist_.joinable()) typist_.join();
        typingCancelled_ = false;
        if (keyboard_ >= 0) ::close(keyboard_);
        keyboard_ = -1;
    }
    // Types `bytes` once `afterMs` have passed, unless the terminal is
    // closed before: what ends the read when nothing else does.
    void typeLater(int afterMs, std::string bytes) {
        typist_ = std::thread([this, afterMs, bytes] {
            for (int waited = 0; waited < afterMs && !typingCancelled_; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (typingCancelled_) return;
            EXPECT_EQ(::write(keyboard_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        });
    }
    static void readTheTerminal() {
        auto reader = dos::TextReader::open(terminalPath);
        ASSERT_NE(reader, nullptr);
        read.clear();
        for (int b; (b = reader->get()) >= 0;) read.push_back(static_cast<char>(b));
    }

    // The master side: what is written here is what the reader receives from the slave.
    int keyboard_ = -1;
    std::thread typist_;
    // Atomic because the test's thread sets it while the typist polls it.
    std::atomic<bool> typingCancelled_{false};
    static inline std::string terminalPath;
    static inline std::string read;
};

TEST_F(TextFileOnATerminalTest, AnEndingSignalEndsTheProgramInTheRead) {
    for (const int signo : dos::runtime::kEndSignals) {
        openTerminal();
        // Without the signal acted on, the read would end only with this.
        typeLater(2000, "late\x1a");
        dos::runtime::EndSignalGuard guard;
        int status = 0;
        {
            // The block destroys `signal` before the status is checked, while `guard`, declared
            // outside, outlives it.
            dos::runtime::RepeatedSignal signal(signo);
            status = dos::runtime::runProgram(readTheTerminal);
        }
        // The status follows the shell's convention for a program ended by a signal: number 15
        // would give 143. If the typed text ended the read instead, the message shows "late".
        EXPECT_EQ(status, 128 + signo) << "signal " << signo << ", read \"" << read << '"';
    }
}

TEST_F(TextFileOnATerminalTest, AnotherSignalLetsTheReadGoOn) {
    struct sigaction noted {};
    // A handler that does nothing is needed here: the default action would kill the process, and
    // an ignored signal would not interrupt the read.
    noted.sa_handler = [](int) {};
    sigemptyset(&noted.sa_mask);  // no SA_RESTART: the read is cut short
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &noted, &previous), 0);
    dos::runtime::EndSignalGuard guard;
    // The delay leaves time for signals to interrupt the waiting read before any data arrives. The
    // reader must take an interrupted read neither as the end nor as a failure, so all of "typed"
    // comes through.
    typeLater(50, "typed\x1a");
    // Starts at a value other than the expected 0, so the check passes only on a status that
    // runProgram returned.
    int status = -1;
    {
        dos::runtime::RepeatedSignal signal(SIGUSR1);
        status = dos::runtime::runProgram(readTheTerminal);
    }
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read, "typed");
}

}  // namespace
