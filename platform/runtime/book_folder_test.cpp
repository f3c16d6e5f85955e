#include "platform/runtime/book_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/diagnostics.h"
#include "platform/runtime/testing.h"
#include "platform/runtime/textfile.h"

namespace {

namespace fs = std::filesystem;
namespace rt = dos::runtime;

TEST(BookFolder, TheUserFolderFollowsTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* folder;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/quorel"},
        {"", "/home/u", "/home/u/.local/share/quorel"},
        {"relative/data", "/home/u", "/home/u/.local/share/quorel"},  // a relative one is ignored
        {"", "", ""},
        {"", "home/u", ""},
        {"/data", "", "/data/quorel"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::userBookFolder(c.dataHome, c.home), c.folder) << c.dataHome << " " << c.home;
}

// A scratch directory; the working directory comes back after each test.
class BookFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/book_folder_test.XXXXXX";
        dir_ = ::mkdtemp(pattern);
        started_ = fs::current_path();
    }
    void TearDown() override {
        rt::testing::stopSession();
        fs::current_path(started_);
        fs::remove_all(dir_);
    }

    static void put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    static std::string readAll(const std::string& name) {
        auto reader = dos::TextReader::open(name);
        if (!reader) return "(none)";
        std::string text;
        for (int b; (b = reader->get()) >= 0;) text.push_back(static_cast<char>(b));
        return text;
    }

    // A session as the desktop's start gives it: the user's folder chosen.
    rt::Session& startWith(const std::string& bookDir) {
        rt::SessionSetup setup;
        setup.settings.bookDir = bookDir;
        setup.settings.userBookFolder = (dir_ / "home/.local/share/quorel").string();
        return rt::testing::startSession(setup);
    }

    fs::path dir_;
    fs::path started_;
};

TEST_F(BookFolderTest, MissingFoldersAreMadeForTheUserAloneAndOthersLeftAsTheyWere) {
    fs::create_directory(dir_ / "shared");
    ::chmod((dir_ / "shared").c_str(), 0755);
    const fs::path folder = dir_ / "shared/a/b";
    EXPECT_EQ(rt::makeFolder(folder.string()), "");
    EXPECT_EQ(fs::status(dir_ / "shared/a").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ / "shared").permissions() & fs::perms::all, static_cast<fs::perms>(0755));
    EXPECT_EQ(rt::makeFolder(folder.string() + "/"), "") << "made already";

    put(dir_ / "file", "");
    EXPECT_EQ(rt::makeFolder((dir_ / "file").string()), (dir_ / "file").string() + ": not a folder");
    EXPECT_EQ(rt::makeFolder((dir_ / "file/sub").string()), (dir_ / "file/sub").string() + ": Not a directory");
}

TEST_F(BookFolderTest, WithoutTheSettingTheFilesStayWhereTheProgramStarted) {
    startWith("");
    EXPECT_TRUE(rt::enterBookFolder());
    EXPECT_EQ(fs::current_path(), started_);
    EXPECT_FALSE(fs::exists(dir_ / "home"));
}

TEST_F(BookFolderTest, TheUsersFolderIsMadeAndBecomesTheCurrentDirectory) {
    startWith("user");
    EXPECT_TRUE(rt::enterBookFolder());
    EXPECT_EQ(fs::current_path(), dir_ / "home/.local/share/quorel");
    EXPECT_EQ(fs::status(dir_ / "home").permissions(), fs::perms::owner_all);

    startWith((dir_ / "books").string());
    EXPECT_TRUE(rt::enterBookFolder());
    EXPECT_EQ(fs::current_path(), dir_ / "books");
}

TEST_F(BookFolderTest, ASettingThatCannotBeFollowedEndsTheProgram) {
    put(dir_ / "file", "");
    const std::string cases[] = {"books", "User", (dir_ / "file").string()};
    for (const std::string& value : cases) {
        startWith(value);
        EXPECT_FALSE(rt::enterBookFolder()) << value;
        EXPECT_EQ(fs::current_path(), started_) << value;
    }
    rt::SessionSetup noHome;
    noHome.settings.bookDir = "user";
    rt::testing::startSession(noHome);
    EXPECT_FALSE(rt::enterBookFolder());
}

// The installed copy is read only for a file the user's folder lacks: one
// there that cannot be read is not silently replaced by it.
TEST_F(BookFolderTest, AFileMissingFromTheFolderIsReadFromTheInstalledOne) {
    startWith("user");
    ASSERT_TRUE(rt::enterBookFolder());
    fs::create_directory(dir_ / "installed");
    rt::Session::current().runtime().installedFilesFolder = (dir_ / "installed").string();
    put(dir_ / "installed/QUOREL.TXT", "installed book\r\n");
    EXPECT_EQ(readAll("QUOREL.TXT"), "installed book\n");
    EXPECT_EQ(readAll("BOOKMARK"), "(none)");

    put("QUOREL.TXT", "own book\r\n");
    EXPECT_EQ(readAll("QUOREL.TXT"), "own book\n");
    fs::remove("QUOREL.TXT");
    fs::create_directory("QUOREL.TXT");
    EXPECT_EQ(readAll("QUOREL.TXT"), "(none)");
}

TEST_F(BookFolderTest, ABookFoundNowhereIsExplainedWithBothPlaces) {
    startWith("user");
    ASSERT_TRUE(rt::enterBookFolder());
    const std::string installed = (dir_ / "installed").string();
    rt::Session::current().runtime().installedFilesFolder = installed;
    EXPECT_EQ(readAll("QUOREL.TXT"), "(none)");
    rt::explainMessageEnding([] { return std::string("Unable to find file QUOREL.TXT\n"); });
    ASSERT_EQ(rt::linesToReport().size(), 1u);
    EXPECT_EQ(rt::linesToReport()[0],
              std::string(program_invocation_short_name) + ": QUOREL.TXT cannot be opened in " +
                  (dir_ / "home/.local/share/quorel").string() + " (No such file or directory) nor in " +
                  installed + " (No such file or directory)");
}

}  // namespace
