// The DOS console's terminal side: a console question takes the terminal
// raw and unechoed for its length, gives keys as they are typed (Enter as
// CR), comes back empty-handed when none came, and notices a terminal that
// hangs up. Driven through a pseudo-terminal standing in for the standard
// input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "../support/pty_stdin.h"
#include "machine/console.h"

namespace {

TEST(ConsoleTerminal, KeysComeRawAndTheTerminalIsRestored) {
    PtyStdin pty;
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &before), 0);
    ASSERT_TRUE(con_terminal_begin());
    termios during{};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "keys without Enter, not echoed";

    EXPECT_EQ(con_terminal_poll(20), -1) << "nothing typed";
    ASSERT_TRUE(pty.type("y"));
    EXPECT_EQ(con_terminal_poll(1000), 'y') << "no line end needed";
    ASSERT_TRUE(pty.type("\n"));
    EXPECT_EQ(con_terminal_poll(1000), '\r');

    con_terminal_end();
    termios after{};
    ASSERT_EQ(tcgetattr(STDIN_FILENO, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(con_terminal_poll(0), -2) << "not raw any more";
}

TEST(ConsoleTerminal, AHungUpTerminalIsGivenUp) {
    PtyStdin pty;
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(con_terminal_begin());
    pty.hang_up();
    EXPECT_EQ(con_terminal_poll(1000), -2);
    EXPECT_EQ(con_terminal_poll(1000), -2) << "and stays given up";
    con_terminal_end();
}

TEST(ConsoleTerminal, AFileAsInputIsNoTerminal) {
    int saved = ::dup(STDIN_FILENO);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::close(null);
    EXPECT_FALSE(con_terminal_begin());
    EXPECT_EQ(con_terminal_poll(0), -2);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
}

}  // namespace
