#include "platform/runtime/session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runtime/keyboard.h"
#include "platform/runtime/runtime.h"

namespace {

using dos::runtime::Session;
using dos::runtime::SessionSetup;

// A layer part that notes when it is torn down.
std::string teardowns;

struct ConsolePart : dos::runtime::SessionPart {
    ~ConsolePart() override { teardowns += "console "; }
};
struct GraphicsPart : dos::runtime::SessionPart {
    ~GraphicsPart() override { teardowns += "graphics "; }
};

// A keyboard with an endless supply of 'a', so getch has a key to return at once.
class KeyA : public dos::runtime::KeySource {
public:
    int readKey() override { return 'a'; }
    bool keyWaiting() override { return true; }
};

TEST(Session, AFreshSessionStartsFromNothing) {
    {
        Session first(SessionSetup{{}, true, 500});
        dos::srand(77);
        dos::delay(3);
        dos::runtime::addWaitHook([] {});
        KeyA keys;
        dos::runtime::setKeySource(&keys);
        EXPECT_EQ(dos::getch(), 'a');
    }
    Session second;
    EXPECT_FALSE(dos::runtime::virtualClockInUse());
    EXPECT_TRUE(dos::runtime::pauses().empty());
    EXPECT_EQ(dos::kbhit(), 0);  // no keyboard: an ended input
    dos::srand(1);
    const int seeded = dos::rand();
    // Newly made and so in force, but never seeded: its first number must equal the one drawn
    // after srand(1).
    Session third;
    EXPECT_EQ(dos::rand(), seeded) << "the generator starts at seed 1";
}

TEST(Session, PartsAreTornDownNewestFirstWithTheSession) {
    teardowns.clear();
    {
        Session session;
        // Made in the opposite order to the Layer values, so the check below tells order of making
        // from order of slots.
        session.part<GraphicsPart>(Session::Layer::Graphics);
        session.part<ConsolePart>(Session::Layer::Console);
        // Asking again must return the kept part; making another would destroy the first and leave
        // a note in teardowns.
        EXPECT_EQ(&session.part<GraphicsPart>(Session::Layer::Graphics),
                  &session.part<GraphicsPart>(Session::Layer::Graphics));
        EXPECT_EQ(teardowns, "");
    }
    EXPECT_EQ(teardowns, "console graphics ");
}

TEST(Session, TheNewestSessionIsInForceUntilItEnds) {
    // Holds only if the cases before this one have ended their sessions.
    EXPECT_FALSE(Session::active());
    Session outer(SessionSetup{{}, true, 1000});
    {
        Session inner(SessionSetup{{}, true, 5000});
        EXPECT_EQ(&Session::current(), &inner);
        EXPECT_EQ(dos::runtime::nowMs(), 5000);
    }
    // The destructor of inner put back the session it had found in force, with its clock
    // untouched.
    EXPECT_EQ(&Session::current(), &outer);
    EXPECT_EQ(dos::runtime::nowMs(), 1000);
}

TEST(Session, AHookIdFromAnEarlierSessionCannotRemoveANewerHook) {
    int staleId = 0;
    {
        Session earlier;
        staleId = dos::runtime::addWaitHook([] {});
    }
    Session later(SessionSetup{{}, true, 0});
    int flushes = 0;
    dos::runtime::addWaitHook([&] { ++flushes; });
    // If ids started over with each session, this one would equal the new hook's id and the count
    // below would stay 0.
    dos::runtime::removeWaitHook(staleId);
    dos::delay(1);
    EXPECT_EQ(flushes, 1);
}

TEST(Session, SettingsComeFromTheEnvironmentOnce) {
    setenv("QUOREL_ADAPTER", "herc", 1);
    setenv("QUOREL_OUTPUT", "shot.png", 1);
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const SessionSetup setup = SessionSetup::fromEnvironment();
    // Unset before the session is made, so the values checked below can only come from the setup
    // read above.
    unsetenv("QUOREL_ADAPTER");
    unsetenv("QUOREL_OUTPUT");
    setenv("SOURCE_DATE_EPOCH", "17e8", 1);  // not a whole number of seconds: ignored
    EXPECT_FALSE(SessionSetup::fromEnvironment().settings.sourceDateEpoch);
    unsetenv("SOURCE_DATE_EPOCH");
    Session session(setup);
    EXPECT_EQ(Session::current().settings().adapter, "herc");
    EXPECT_EQ(Session::current().settings().outputPath, "shot.png");
    EXPECT_TRUE(Session::current().settings().offscreen);
    EXPECT_EQ(Session::current().settings().sourceDateEpoch, 1700000000);
    // A new reading sees that the output path is gone, while the session above keeps its own
    // settings.
    EXPECT_FALSE(SessionSetup::fromEnvironment().settings.offscreen);
}

// Up to the end of the year 9999 the clock counts from it; any later one,
// however many digits it has, ends the program at start with one line and
// status 1, never a count that overflows.
TEST(Session, SourceDateEpochBeyondTheClockIsRefused) {
    const struct {
        const char* value;
        std::optional<std::int64_t> seconds;  // nothing: refused
    } cases[] = {
        {"253402300799", 253402300799},
        {"000000000000000000000001", 1},  // leading zeros count for nothing
        {"253402300800", std::nullopt},
        {"9223372036854775", std::nullopt},  // 16 digits, where the milliseconds overflowed
        {"92233720368547758070", std::nullopt},
    };
    for (const auto& c : cases) {
        setenv("SOURCE_DATE_EPOCH", c.value, 1);
        if (c.seconds)
            EXPECT_EQ(SessionSetup::fromEnvironment().settings.sourceDateEpoch, c.seconds) << c.value;
        else
            EXPECT_EXIT(SessionSetup::fromEnvironment(), ::testing::ExitedWithCode(1),
                        "SOURCE_DATE_EPOCH must be at most 253402300799 seconds")
                << c.value;
    }
    unsetenv("SOURCE_DATE_EPOCH");
}

// NO_COLOR counts when it holds anything, as the convention has it.
TEST(Session, NoColorTakesAnyValueButEmpty) {
    const struct {
        const char* value;
        bool noColor;
    } cases[] = {{nullptr, false}, {"", false}, {"1", true}, {"0", true}, {"yes", true}};
    for (const auto& c : cases) {
        if (c.value) setenv("NO_COLOR", c.value, 1);
        else unsetenv("NO_COLOR");
        EXPECT_EQ(SessionSetup::fromEnvironment().settings.noColor, c.noColor) << (c.value ? c.value : "unset");
    }
    unsetenv("NO_COLOR");
}

// ESCDELAY in milliseconds, as terminal programs read it; unset or
// unreadable, 25.
TEST(Session, EscapeDelayFromTheSettingOr25) {
    for (const auto& [setting, delay] : {std::pair{"", 25}, std::pair{"0", 0}, std::pair{"100", 100},
                                         std::pair{"10000", 10000}, std::pair{"10001", 25},
                                         std::pair{"99999999999", 25}, std::pair{"1x", 25}, std::pair{"-3", 25}}) {
        setenv("ESCDELAY", setting, 1);
        EXPECT_EQ(SessionSetup::fromEnvironment().settings.escapeDelayMs, delay) << setting;
    }
    unsetenv("ESCDELAY");
    EXPECT_EQ(SessionSetup::fromEnvironment().settings.escapeDelayMs, 25);
}

TEST(SessionDeathTest, AnOperationWithoutASessionSaysSo) {
    // The statement runs in a child process, so the abort does not end the test run; the text is
    // matched against the child's standard error.
    EXPECT_DEATH(dos::rand(), "no session in force");
}

}  // namespace
