// The input script: parsing, and when each event reaches the program. The program is
// played by the test: it polls the kit exactly as the shell's loops do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_mouse.h"
#include "kit/input_state.h"
#include "support/kit_test_files.h"

// Polls for a key until one is waiting; the number of polls, or -1 after `limit`.
static int polls_until_key(int limit)
{
    // Each call to bios_key_waiting is one poll and moves the virtual clock on by 1 ms, so the
    // result is also the time taken in milliseconds. Counting starts at 1: a key delivered by the
    // very first poll gives 1, not 0.
    for (int n = 1; n <= limit; n++)
        if (bios_key_waiting())
            return n;
    return -1;
}

TEST(ScriptParser, BadLinesNameTheirLine)
{
    // Some rows stand in for a whole rule. "Key a" fails because event names must match in case,
    // "wheel 0" because zero steps are no movement, and "wheel 1001" because it is one past the
    // largest count; the test below loads -1000 as a good line.
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"key", "script:3: key needs one key name"},
        {"key Foo", "script:3: unknown key name: Foo"},
        {"key a b", "script:3: key needs one key name"},
        {"move 10", "script:3: needs two pixel coordinates X Y"},
        {"click a b", "script:3: needs two pixel coordinates X Y"},
        {"drag 1 2 3", "script:3: needs two pixel coordinates X Y"},
        {"press -1 4", "script:3: needs two pixel coordinates X Y"},
        {"release now", "script:3: release takes nothing"},
        {"wait", "script:3: wait needs milliseconds"},
        {"wait 1.5", "script:3: wait needs milliseconds"},
        {"shot ../escape", "script:3: needs one file name"},
        {"state", "script:3: needs one file name"},
        {"type", "script:3: type needs a text"},
        {"type \x01", "script:3: type takes printable characters only"},
        {"frobnicate 1", "script:3: unknown event: frobnicate"},
        {"Key a", "script:3: unknown event: Key"},
        {"wheel", "script:3: wheel needs steps"},
        {"wheel 0", "script:3: wheel needs steps"},
        {"wheel Shift", "script:3: wheel needs steps"},
        {"wheel 2 3", "script:3: wheel needs steps"},
        {"wheel Alt 2", "script:3: wheel needs steps"},
        {"wheel 1001", "script:3: wheel needs steps"},
        {"wheel --1", "script:3: wheel needs steps"},
    };
    for (const auto &c : cases) {
        // The bad line is put third, after a comment and an empty line, so the expected number 3
        // also proves that skipped lines are counted. The valid line after it must not rescue the
        // script: one bad line refuses the whole text.
        const std::string text = "# a comment\n\n" + std::string(c.line) + "\nkey b\n";
        testing::internal::CaptureStderr();
        const int result = kit_headless_begin(text.c_str(), ".");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1) << c.line;
        // Looks for the message anywhere in the output, so other text around it does not fail the
        // test.
        EXPECT_NE(err.find(c.message), std::string::npos) << c.line << " gave: " << err;
    }
}

TEST(ScriptParser, GoodLinesAllLoad)
{
    // Beyond one line per event, the script holds layout the parser has to accept: blanks before
    // and between words, a line ending in CR LF, "shift" in lower case, and file names with a
    // digit, dash, dot or underscore. It is only loaded here; the test never polls, so no event is
    // played.
    const char *script = "# every event once\n"
                         "key Enter\n"
                         "   key   F3   \n"
                         "type Hello, World!\n"
                         "move 1 2\n"
                         "click 3 4\r\n"
                         "rclick 5 6\n"
                         "press 7 8\n"
                         "drag 9 10\n"
                         "release\n"
                         "wheel 3\n"
                         "wheel -1\n"
                         "wheel shift -1000\n"
                         "wait 250\n"
                         "shot first-1.x\n"
                         "state after_all\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(kit_headless_begin(script, "."), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ScriptParser, TypeSendsEveryCharacterAsTyped)
{
    // One blank after "type" separates it from the text. The second blank belongs to the text, and
    // so does the one before the line end.
    ASSERT_EQ(kit_headless_begin("type  a B,c \nkey Esc\n", "."), 0);
    std::string got;
    // Eight reads cover the seven characters of the text, blanks included, and then the Esc of the
    // next line. Esc directly behind the last blank shows that nothing was added or trimmed.
    for (int i = 0; i < 8; i++)
        got += char(bios_read_key());
    EXPECT_EQ(got, " a B,c \x1b");
}

TEST(ScriptParser, AFileWithABadLineFailsTheStart)
{
    const std::string dir = kittest::temp_dir("kit_input");
    const std::string path = dir + "/bad.txt";
    // The first line is good, so the reported number has to be 2: "click 1" lacks its Y.
    std::ofstream(path) << "key a\nclick 1\n";
    std::string opt = "--script=" + path;
    // The arguments are writable arrays, not string literals, because kit_start rewrites the argv
    // it is given.
    char a0[] = "pavlom", a1[] = "--headless";
    char *argv[] = {a0, a1, opt.data(), nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(kit_start(3, argv), -1);
    const std::string err = testing::internal::GetCapturedStderr();
    // A script read from a file is named by its path in the message, where a script passed as text
    // is called "script".
    EXPECT_NE(err.find(path + ":2: needs two pixel coordinates"), std::string::npos) << err;
    // The kit's state is shared by the whole process, so the test ends on an empty script and the
    // current folder rather than leaving its own setup to the next test.
    kit_headless_begin("", ".");
}

TEST(KitStart, TakesItsOptionsOutOfTheArguments)
{
    const std::string dir = kittest::temp_dir("kit_input");
    const std::string path = dir + "/s.txt";
    std::ofstream(path) << "key a\n";
    std::string script = "--script=" + path, out = "--out=" + dir + "/out";
    char a0[] = "pavlom", a1[] = "p2", a2[] = "--headless", a4[] = "l";
    // The options are mixed in between the plain words on purpose: both words have to move up,
    // over --headless and over the script option.
    char *argv[] = {a0, a1, a2, script.data(), a4, out.data(), nullptr};
    ASSERT_EQ(kit_start(6, argv), 0);
    EXPECT_STREQ(argv[1], "p2");
    EXPECT_STREQ(argv[2], "l");
    // The count is passed by value, so kit_start cannot shorten it. The slots it frees are filled
    // with empty strings instead: six arguments less three options leave the program name, "p2"
    // and "l", then three empty ones.
    EXPECT_STREQ(argv[3], "");
    EXPECT_STREQ(argv[4], "");
    EXPECT_STREQ(argv[5], "");
    EXPECT_EQ(kit_headless(), 1);
    EXPECT_EQ(std::string(kit_out_dir()), dir + "/out");
    struct stat st;
    // stat gives 0 only if the path exists, and this test does not create the folder itself.
    EXPECT_EQ(stat((dir + "/out").c_str(), &st), 0) << "the output folder is made";
    kit_headless_begin("", ".");
}

TEST(KitStart, RefusesUnknownOptions)
{
    char a0[] = "pavlom", a1[] = "--fullscreen";
    char *argv[] = {a0, a1, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(kit_start(2, argv), -1);
    // The message has to repeat the refused option, so the user can see which argument was wrong.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--fullscreen"), std::string::npos);
    kit_headless_begin("", ".");
}

// Quit hook for the death tests; exit code 3 stands for an end that came through the hook. _Exit
// runs no destructors or exit handlers and need not flush open streams, hence the flush before it.
static void quit_with_three()
{
    std::fflush(stdout);
    std::_Exit(3);
}

// Plays a program that reads one key and then polls; busy_polls of them inside a wait box.
static void run_one_key_program(const std::string &script_path, int busy_polls)
{
    std::string opt = "--script=" + script_path;
    char a0[] = "pavlom", a1[] = "--headless";
    char *argv[] = {a0, a1, opt.data(), nullptr};
    // Each way out has its own exit code, so a failed death test tells where the program stopped:
    // 1 for a refused start, 2 for a wrong key, 4 for polls that ran out. Only 3, from the hook,
    // passes.
    if (kit_start(3, argv) != 0)
        std::_Exit(1);
    // The hook has to be in place before the key is read, because that read uses up the one-line
    // script.
    kit_set_quit_hook(quit_with_three);
    if (bios_read_key() != 'a')
        std::_Exit(2);
    kit_set_busy(busy_polls > 0);
    for (int i = 0; i < busy_polls; i++)
        bios_key_waiting();
    kit_set_busy(0);
    // Ten polls outside the wait box give the kit its chance to quit. If it does not take it, the
    // program falls through to exit code 4.
    for (int i = 0; i < 10; i++)
        bios_key_waiting();
    std::_Exit(4);
}

TEST(KitStartDeathTest, AUsedUpScriptEndsTheProgramAtTheNextIdlePoll)
{
    const std::string path = kittest::temp_dir("kit_input") + "/s.txt";
    std::ofstream(path) << "key a\n";
    // EXPECT_EXIT runs the call in a child process, so its script, hook and busy flag never reach
    // this process. The empty pattern accepts whatever the child prints to stderr.
    EXPECT_EXIT(run_one_key_program(path, 0), testing::ExitedWithCode(3), "");
}

TEST(KitStartDeathTest, AWaitBoxHoldsTheQuitUntilItCloses)
{
    const std::string path = kittest::temp_dir("kit_input") + "/s.txt";
    std::ofstream(path) << "key a\n";
    EXPECT_EXIT(run_one_key_program(path, 1000), testing::ExitedWithCode(3), "");
}

TEST(ScriptDelivery, AKeyWaitsUntilTheOneBeforeIsRead)
{
    // F1 arrives as two bytes, 0 and then the scan code 59, while b is a single byte. The next key
    // may come only after both bytes of F1 are read, or a program could find b mixed into a
    // half-read key.
    ASSERT_EQ(kit_headless_begin("key F1\nkey b\n", "."), 0);
    ASSERT_EQ(polls_until_key(5), 1);
    for (int i = 0; i < 100; i++)
        bios_key_waiting();
    EXPECT_EQ(kit_input.keys.count, 2) << "only F1's two bytes are queued";
    EXPECT_EQ(bios_read_key(), 0);
    for (int i = 0; i < 100; i++)
        bios_key_waiting();
    EXPECT_EQ(kit_input.keys.count, 1) << "b waits for F1's scan code to be read";
    EXPECT_EQ(bios_read_key(), 59);
    EXPECT_EQ(polls_until_key(5), 1);
    EXPECT_EQ(bios_read_key(), 'b');
    // Nothing is left in the script, so polling finds no key. The read below still has to return
    // something, since it would otherwise wait for ever.
    EXPECT_EQ(polls_until_key(100), -1);
    EXPECT_EQ(bios_read_key(), 27) << "a used-up test script reads as Esc";
}

TEST(ScriptDelivery, AClickIsSeenHeldAndThenReleased)
{
    ASSERT_EQ(kit_headless_begin("click 10 20\nkey a\n", "."), 0);
    GRINITMOUSE();
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1);
    // The button read above was itself a poll: it delivered the press and counts as the moment the
    // program saw it. The hold time runs from here.
    const uint32_t seen = bios_clock_ms();
    int reads = 0;
    // Every read takes 1 ms. The reads at 1 to 19 ms after the first sight still find the button
    // down, and the one at 20 ms finds it up and ends the loop. The limit of 1000 stops the loop
    // if the release never comes.
    while (GRGETMOUSEBUTTONS() == 1 && reads < 1000)
        reads++;
    EXPECT_EQ(bios_clock_ms() - seen, 20u) << "released 20 ms after it was seen";
    int x = 0, y = 0;
    GRGETMOUSEPOS(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(polls_until_key(3), 1) << "the key follows the release";
}

TEST(ScriptDelivery, AClickWaitsForAButtonRead)
{
    ASSERT_EQ(kit_headless_begin("rclick 5 6\nkey a\n", "."), 0);
    GRINITMOUSE();
    // Key polls do not count as seeing the click, so the press stays down and the key line behind
    // it is held, however long the program polls.
    EXPECT_EQ(polls_until_key(1000), -1) << "nobody read the buttons yet";
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 2);
    // Twenty polls use up the 20 ms that a seen click stays down. The key must not slip in during
    // that time; it comes only once the button is up.
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(bios_key_waiting(), 0) << i;
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 0);
    EXPECT_EQ(polls_until_key(3), 1);
}

TEST(ScriptDelivery, PressDragAndRelease)
{
    ASSERT_EQ(kit_headless_begin("press 10 10\ndrag 50 12\nrelease\nkey a\n", "."), 0);
    GRINITMOUSE();
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1);
    int x = 0, y = 0;
    // Reading the position is a poll too, and it takes the next script line before it answers.
    // That is why the result is already the drag's 50, 12 and not the press's 10, 10.
    GRGETMOUSEPOS(&x, &y);
    EXPECT_EQ(x, 50) << "the drag comes at the poll after the press was seen";
    EXPECT_EQ(y, 12);
    // Looks into the kit's state directly, because GRGETMOUSEBUTTONS would poll and so let the
    // release line in. The next check does just that and gets 0.
    EXPECT_EQ(kit_input.mouse.buttons, 1) << "still held while dragging";
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 0) << "released";
    EXPECT_EQ(polls_until_key(3), 1);
}

TEST(ScriptDelivery, WheelStepsWaitToBeReadAndShiftTurnsThemAcross)
{
    ASSERT_EQ(kit_headless_begin("wheel 3\nwheel Shift -2\nkey a\n", "."), 0);
    GRINITMOUSE();
    // Both start at 9, a value the script never sends, so the zeros checked below must have been
    // written by kit_take_wheel.
    int across = 9, down = 9;
    // Taking the wheel is not a poll: it only hands over steps that an earlier poll delivered, and
    // the script has not been polled yet.
    EXPECT_EQ(kit_take_wheel(&across, &down), 0) << "no poll yet";
    bios_key_waiting();
    EXPECT_EQ(kit_take_wheel(&across, &down), 1);
    EXPECT_EQ(across, 0);
    EXPECT_EQ(down, 3);
    EXPECT_EQ(kit_take_wheel(&across, &down), 0) << "read once";
    // A take that finds nothing still writes its outputs, so the 3 from the take before does not
    // linger.
    EXPECT_EQ(down, 0);
    bios_key_waiting();  // the program asks for input again: the next line comes
    EXPECT_EQ(kit_take_wheel(&across, &down), 1);
    // Shift moves the steps from down to across and keeps their sign.
    EXPECT_EQ(across, -2);
    EXPECT_EQ(down, 0);
    EXPECT_EQ(polls_until_key(3), 1);
}

TEST(ScriptDelivery, AWheelNobodyReadsHoldsTheNextLine)
{
    ASSERT_EQ(kit_headless_begin("wheel 1\nkey a\n", "."), 0);
    EXPECT_EQ(polls_until_key(1000), -1) << "the wheel is not read";
    int down = 0;
    // A caller that wants only one direction may pass null for the other.
    EXPECT_EQ(kit_take_wheel(nullptr, &down), 1);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(polls_until_key(3), 1);
}

TEST(WindowTitle, NamesTheFileAndMarksChanges)
{
    // The title uses the part of the name after the last backslash or slash, so DOS and host paths
    // both work. A star in front marks unsaved changes, even without a name, and an empty name
    // counts like a null one.
    const struct {
        const char *name;
        int changed;
        const char *title;
    } cases[] = {
        {"PIC.GIF", 0, "PIC.GIF - Pavlom"},
        {"PIC.GIF", 1, "*PIC.GIF - Pavlom"},
        {"C:\\HOME\\ANNA\\ROSE.PAV", 0, "ROSE.PAV - Pavlom"},
        {"/tmp/rose.gif", 1, "*rose.gif - Pavlom"},
        {"", 0, "Pavlom"},
        {nullptr, 1, "*Pavlom"},
        {nullptr, 0, "Pavlom"},
    };
    for (const auto &c : cases) {
        kit_set_title(c.name, c.changed);
        EXPECT_STREQ(kit_title(), c.title) << (c.name ? c.name : "null") << " " << c.changed;
    }
}

TEST(ScriptDelivery, AfterAKeyTheNextLineWaitsForTheProgramToAskForAKey)
{
    const std::string dir = kittest::temp_dir("kit_input");
    // The state line writes after.txt into this folder, so the file's presence shows whether that
    // line has been played.
    ASSERT_EQ(kit_headless_begin("key a\nstate after\nclick 5 5\n", dir.c_str()), 0);
    GRINITMOUSE();
    EXPECT_EQ(bios_read_key(), 'a');
    // A hundred mouse reads take 100 ms, well short of the second after which the kit would stop
    // waiting for a key poll and play the next line anyway.
    for (int i = 0; i < 100; i++)
        GRGETMOUSEBUTTONS();  // the command runs, reading the mouse
    EXPECT_NE(access((dir + "/after.txt").c_str(), F_OK), 0) << "too early";
    bios_key_waiting();  // back for input
    EXPECT_EQ(access((dir + "/after.txt").c_str(), F_OK), 0);
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1) << "the click follows at once";
}

TEST(ScriptDelivery, AfterAClickTheNextLineWaitsForTheProgramToAskForAKey)
{
    ASSERT_EQ(kit_headless_begin("click 5 5\nclick 9 9\n", "."), 0);
    GRINITMOUSE();
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1);
    while (GRGETMOUSEBUTTONS() != 0) {
    }
    // These reads stay far below the one-second limit, so only the key poll after them can let the
    // second click in.
    for (int i = 0; i < 100; i++)
        EXPECT_EQ(GRGETMOUSEBUTTONS(), 0) << i;
    bios_key_waiting();
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1);
    int x = 0, y = 0;
    GRGETMOUSEPOS(&x, &y);
    // The 9 shows that this is the second click and not the first one reported again.
    EXPECT_EQ(x, 9);
}

TEST(ScriptDelivery, AProgramThatNeverAsksForAKeyGetsTheNextLineAfterASecond)
{
    ASSERT_EQ(kit_headless_begin("click 5 5\nclick 9 9\n", "."), 0);
    GRINITMOUSE();
    EXPECT_EQ(GRGETMOUSEBUTTONS(), 1);
    int polls = 0;
    while (GRGETMOUSEBUTTONS() != 0)
        polls++;
    // Taken right after the read that saw the button up, so the difference below is the pure
    // waiting time.
    const uint32_t released = bios_clock_ms();
    // Reads only the mouse and never asks for a key. At 1 ms a read, the second click shows at the
    // 1000th; the limit, shared with the loop above, ends the test if it never does.
    while (GRGETMOUSEBUTTONS() == 0 && polls < 5000)
        polls++;
    EXPECT_EQ(bios_clock_ms() - released, 1000u);
}

TEST(ScriptDelivery, UntimedEventsWaitWhileBusy)
{
    ASSERT_EQ(kit_headless_begin("key a\n", "."), 0);
    kit_set_busy(1);
    // An event with no wait before it is held back as long as the program is busy, and it comes at
    // the first poll after that.
    EXPECT_EQ(polls_until_key(1000), -1);
    kit_set_busy(0);
    EXPECT_EQ(polls_until_key(1), 1);
}

TEST(ScriptDelivery, AWaitMakesTheNextEventDueDuringABusySection)
{
    ASSERT_EQ(kit_headless_begin("wait 50\nkey Esc\nkey a\n", "."), 0);
    kit_set_busy(1);
    // The first poll, at 1 ms, takes the wait line, so Esc is due at 1 + 50 = 51 ms. Having a due
    // time is what lets it through the busy section.
    EXPECT_EQ(polls_until_key(1000), 51) << "the wait starts at the first poll";
    EXPECT_EQ(bios_clock_ms(), 51u);
    EXPECT_EQ(bios_read_key(), 27);
    EXPECT_EQ(polls_until_key(1000), -1) << "the key after it is untimed again";
    kit_set_busy(0);
    EXPECT_EQ(polls_until_key(1), 1);
}

TEST(ScriptDelivery, ReadingAKeyTakesEventsEvenWhileBusy)
{
    ASSERT_EQ(kit_headless_begin("key q\n", "."), 0);
    kit_set_busy(1);
    // A read cannot return without a key, so it takes the next event even in a busy section, where
    // polls would be refused.
    EXPECT_EQ(bios_read_key(), 'q');
    kit_set_busy(0);
}

TEST(ScriptDelivery, AKeyNobodyReadsIsGivenUpAfterAMinute)
{
    ASSERT_EQ(kit_headless_begin("key a\nkey b\n", "."), 0);
    testing::internal::CaptureStderr();
    // The first poll, at 1 ms, queues a. The last of the 60000 comes 59999 ms later, one short of
    // a minute, so b is still held; the single poll after the loop completes the minute.
    for (int i = 0; i < 60000; i++)
        bios_key_waiting();
    EXPECT_EQ(kit_input.keys.count, 1);
    bios_key_waiting();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(kit_input.keys.count, 2) << "b is queued behind a";
    EXPECT_NE(err.find("script line 1: the program read no key"), std::string::npos) << err;
    // Giving up does not drop the unread key: both are still read in script order.
    EXPECT_EQ(bios_read_key(), 'a');
    EXPECT_EQ(bios_read_key(), 'b');
}

TEST(VirtualClock, PollsAndDelaysAdvanceIt)
{
    ASSERT_EQ(kit_headless_begin("wait 100\nkey a\n", "."), 0);
    // Loading a script starts the clock at 0, so the times below are absolute.
    EXPECT_EQ(bios_clock_ms(), 0u);
    bios_key_waiting();  // takes the wait at 1 ms: the key is due at 101
    int x, y;
    GRGETMOUSEPOS(&x, &y);
    GRGETMOUSEMOTION(&x, &y);
    GRGETMOUSEBUTTONS();
    // One key poll and three mouse reads, 1 ms each.
    EXPECT_EQ(bios_clock_ms(), 4u);
    bios_delay(250);
    EXPECT_EQ(bios_clock_ms(), 254u);
    bios_delay(0);
    // Zero and negative delays leave the clock alone; it never runs backwards.
    bios_delay(-5);
    EXPECT_EQ(bios_clock_ms(), 254u);
    EXPECT_EQ(polls_until_key(1), 1) << "the delay ran past the due time";
}

TEST(Mouse, MotionCountsOnePerPixelMoved)
{
    ASSERT_EQ(kit_headless_begin("move 106 100\nmove 112 97\nmove 200 97\n", "."), 0);
    GRINITMOUSE();
    // Gives the pointer a known start, so the first move, to 106, 100, counts as 6 across and 0
    // down.
    GRSETMOUSEPOS(100, 100);
    int dx = 99, dy = 99;
    GRGETMOUSEMOTION(&dx, &dy);
    EXPECT_EQ(dx, 6);
    EXPECT_EQ(dy, 0);
    // Each motion read polls once and so takes one move line. It reports the change since the read
    // before: from 106, 100 to 112, 97 is 6 and -3.
    GRGETMOUSEMOTION(&dx, &dy);
    EXPECT_EQ(dx, 6);
    EXPECT_EQ(dy, -3);
    // The last move asks for 200, but the pointer goes from 112 only to 150. The motion is the 38
    // pixels really travelled, not 88.
    GRSETMOUSEBOUNDS(0, 0, 150, 479);
    GRGETMOUSEMOTION(&dx, &dy);
    EXPECT_EQ(dx, 38) << "the pointer stops at the bound";
    int x, y;
    GRGETMOUSEPOS(&x, &y);
    EXPECT_EQ(x, 150);
    GRGETMOUSEMOTION(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    GRSETMOUSEPOS(10, 10);
    GRGETMOUSEMOTION(&dx, &dy);
    EXPECT_EQ(dx, 0) << "a move by the program counts nothing";
}

TEST(Mouse, PositionsStayWithinTheBounds)
{
    ASSERT_EQ(kit_headless_begin("", "."), 0);
    GRINITMOUSE();
    // The right edge, 5, lies left of the left edge, 10.
    EXPECT_EQ(GRSETMOUSEBOUNDS(10, 20, 5, 30), -3) << "empty bounds are refused";
    GRSETMOUSEBOUNDS(10, 20, 100, 200);
    // Each axis is brought to its nearest bound by itself: 0 rises to 10 and 500 falls to 200.
    GRSETMOUSEPOS(0, 500);
    int x, y;
    GRGETMOUSEPOS(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 200);
}

TEST(Mouse, HideAndShowCountLikeADriver)
{
    ASSERT_EQ(kit_headless_begin("", "."), 0);
    GRINITMOUSE();
    // The steps follow a count that shows the pointer at 0 and cannot rise above it. From -1 after
    // GRINITMOUSE they give 0, 0, -1, -2, -1, 0, -1, 0, so two hides in a row need two shows.
    const struct {
        int show;
        int visible_after;
    } steps[] = {
        {1, 1},  // start-up shows the pointer once
        {1, 1},  // never beyond visible
        {0, 0},  // one hide is enough after the extra show
        {0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1},
    };
    EXPECT_EQ(gx_mouse_visible(), 0) << "hidden after GRINITMOUSE";
    int i = 0;
    for (const auto &s : steps) {
        GRDISPLAYMOUSE(s.show);
        EXPECT_EQ(gx_mouse_visible(), s.visible_after) << "step " << i;
        i++;
    }
    GRSTOPMOUSE();
    EXPECT_EQ(gx_mouse_visible(), 0);
}

TEST(Mouse, StyleIsKept)
{
    ASSERT_EQ(kit_headless_begin("", "."), 0);
    GRINITMOUSE();
    EXPECT_EQ(GRSETMOUSESTYLE(0, 7), 0);
    int style = -1, colour = -1;
    GRGETMOUSESTYLE(&style, &colour);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(colour, 7);
}

// State hook for the test below. It writes to a stream that the kit opens and hands over, and it
// does not close it.
static void dump_two_values(FILE *out)
{
    std::fprintf(out, "REDRAW 1\nSHOWING 3\n");
}

TEST(ScriptFiles, StateWritesTheHooksLines)
{
    const std::string dir = kittest::temp_dir("kit_input");
    kit_set_state_hook(dump_two_values);
    ASSERT_EQ(kit_headless_begin("state now\n", dir.c_str()), 0);
    // One poll plays the state line. The file is read straight afterwards, so it has to be
    // complete when the poll returns; the kit adds ".txt" to the name.
    bios_key_waiting();
    EXPECT_EQ(kittest::read_file(dir + "/now.txt"), "REDRAW 1\nSHOWING 3\n");
    // The hook outlives the script, so it is taken out again for the tests that follow.
    kit_set_state_hook(nullptr);
}
