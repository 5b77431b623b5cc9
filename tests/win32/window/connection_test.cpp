// Connecting to a server and disconnecting, against a loopback listener that stands in
// for the server and shows what the client sent; and what the client shows of the text
// the server sends.
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "client_test.h"
#include "driver/loopback.h"

namespace quippet::driver {
namespace {

using namespace std::chrono_literals;

// The controls that only a logged-in connection enables.
constexpr Control kLoggedInControls[] = {Control::InputPane, Control::SendButton,
                                         Control::PollingButton, Control::AwaySendButton,
                                         Control::AwayFlashButton};
// The connection settings, which every poll of an open connection disables.
constexpr Control kConnectionSettings[] = {Control::UpgradeButton, Control::PortBox, Control::IdBox,
                                           Control::IpBox, Control::FqdnBox};

std::string AttemptLines(std::uint16_t port) {
    return "Attempting to connect to 127.0.0.1\r\non Port " + std::to_string(port) + "\r\n";
}

class ConnectionTest : public ClientTest {
protected:
    // Starts the client, keeps its greeting and points it at 127.0.0.1:`port`.
    void StartPointedAt(std::uint16_t port) {
        client.emplace(StartClient());
        ASSERT_TRUE(main);
        greeting = Find(Control::ChatPane).Text();
        Find(Control::IpBox).SetText("127.0.0.1");
        Find(Control::PortBox).SetText(std::to_string(port));
    }

    // Connects to `listener` and returns the connection it accepted; `chat` is then what
    // ChatPane shows.
    std::optional<LoopbackConnection> Connect(LoopbackListener& listener) {
        Find(Control::ConnectButton).PostClick();
        std::optional<LoopbackConnection> connection = listener.Accept();
        EXPECT_TRUE(connection) << "the client did not connect";
        chat += AttemptLines(listener.Port()) + "Connect try # 1\r\nConnected!\r\n";
        EXPECT_EQ(WaitForText(Control::ChatPane, chat), chat);
        EXPECT_EQ(WaitForText(Control::ConnectButton, "Disconnect"), "Disconnect");
        EXPECT_TRUE(WaitUntil([&] { return Find(Control::ConnectButton).Enabled(); }));
        return connection;
    }

    // Starts the client pointed at `listener` and connects it: the accepted connection.
    std::optional<LoopbackConnection> StartConnected(LoopbackListener& listener) {
        StartPointedAt(listener.Port());
        chat = greeting;
        return Connect(listener);
    }

    // Waits until ChatPane shows `chat` followed by `more` and CR LF, which becomes part
    // of `chat`.
    void ExpectShown(const std::string& more) {
        chat += more + "\r\n";
        EXPECT_EQ(WaitForText(Control::ChatPane, chat), chat);
    }

    // Expects each of `controls` to be, or soon become, enabled as `enabled` says.
    void ExpectEnabled(std::span<const Control> controls, bool enabled) const {
        for (Control c : controls) {
            SCOPED_TRACE(NameOf(c));
            EXPECT_TRUE(WaitUntil([&] { return Find(c).Enabled() == enabled; }))
                << (enabled ? "disabled" : "enabled");
        }
    }

    std::string greeting;
    std::string chat;  // what ChatPane should show: the greeting and what followed
    std::optional<Program> client;
};

TEST_F(ConnectionTest, ConnectsAndDisconnectsWithoutSendingAnything) {
    LoopbackListener listener;
    StartPointedAt(listener.Port());
    chat = greeting;
    EXPECT_EQ(Find(Control::ConnectButton).Text(), "1. CONNECT");
    EXPECT_FALSE(Find(Control::LoginButton).Enabled());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);  // the second connect counts its tries from 1 again
        std::optional<LoopbackConnection> connection = Connect(listener);
        ASSERT_TRUE(connection);
        EXPECT_TRUE(Find(Control::LoginButton).Enabled());
        ExpectEnabled(kConnectionSettings, false);
        ExpectEnabled(kLoggedInControls, false);

        Find(Control::ConnectButton).PostClick();
        ExpectShown("Disconnected from Server");
        EXPECT_TRUE(connection->WaitForClose()) << "the connection stayed open";
        EXPECT_EQ(connection->Received(), "") << "the client sent something";
        EXPECT_EQ(WaitForText(Control::ConnectButton, "1. Connect"), "1. Connect");
        EXPECT_TRUE(WaitUntil([&] { return !Find(Control::LoginButton).Enabled(); }));
        EXPECT_TRUE(Find(Control::ConnectButton).Enabled());
        ExpectEnabled(kConnectionSettings, true);
        ExpectEnabled(kLoggedInControls, false);
    }
    EXPECT_FALSE(listener.Accept(0ms)) << "a connection nobody asked for";
}

TEST_F(ConnectionTest, ARefusedConnectionFailsAfterFiveTries) {
    std::uint16_t closedPort = 0;
    {
        const LoopbackListener listener;
        closedPort = listener.Port();
    }
    StartPointedAt(closedPort);
    Find(Control::ConnectButton).PostClick();
    chat = greeting + AttemptLines(closedPort);
    for (int tryNumber = 1; tryNumber <= 5; ++tryNumber) {
        chat += "Connect try # " + std::to_string(tryNumber) + "\r\n";
    }
    chat += "Connection to 127.0.0.1\r\non Port " + std::to_string(closedPort) + " Failed!\r\n";
    EXPECT_EQ(WaitForText(Control::ChatPane, chat), chat);
    EXPECT_TRUE(WaitUntil([&] { return Find(Control::ConnectButton).Enabled(); }));
    EXPECT_EQ(Find(Control::ConnectButton).Text(), "1. CONNECT");
    EXPECT_FALSE(Find(Control::LoginButton).Enabled());
    ExpectEnabled(kConnectionSettings, true);
    ExpectEnabled(kLoggedInControls, false);
}

TEST_F(ConnectionTest, TheCloseBoxKeepsTheConnection) {
    LoopbackListener listener;
    std::optional<LoopbackConnection> connection = StartConnected(listener);
    ASSERT_TRUE(connection);

    main.Post(WM_SYSCOMMAND, SC_CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return !main.Visible(); }));
    // Text that arrives while the window is hidden is shown as usual: the connection
    // and its polling go on.
    ASSERT_TRUE(connection->Send("while hidden"));
    ExpectShown("while hidden");
    EXPECT_FALSE(main.Visible());
}

// Wine's rich edit parses "{\rtf" only in a text set whole (WM_SETTEXT, EM_SETTEXTEX),
// Windows' also in a replaced selection: under Wine this catches the first kind.
TEST_F(ConnectionTest, ShowsRichTextFromTheServerAsPlainText) {
    LoopbackListener listener;
    std::optional<LoopbackConnection> connection = StartConnected(listener);
    ASSERT_TRUE(connection);
    for (const std::string block : {
             R"({\rtf1\ansi{\fonttbl\f0\fswiss Helvetica;}\f0\pard This is {\b bold}.\par})",
             R"({\rtf1 plain})",
             R"(<Tester> {\rtf1 in the middle})",
         }) {
        SCOPED_TRACE(block);
        ASSERT_TRUE(connection->Send(block));
        ExpectShown(block);
    }
}

TEST_F(ConnectionTest, ShowsTheWholeOfABlockThatHoldsANulByte) {
    LoopbackListener listener;
    std::optional<LoopbackConnection> connection = StartConnected(listener);
    ASSERT_TRUE(connection);
    const std::string block("before\0after", 12);
    ASSERT_TRUE(connection->Send(block));
    ExpectShown(block);
}

TEST_F(ConnectionTest, KeepsAConversationLongerThanTheDefaultPaneLimit) {
    LoopbackListener listener;
    std::optional<LoopbackConnection> connection = StartConnected(listener);
    ASSERT_TRUE(connection);
    // Five blocks of 8000 characters in lines of 80, each one receive: together beyond
    // the 32767 characters a rich-edit pane keeps unless its limit is raised.
    for (char mark = 'a'; mark < 'a' + 5; ++mark) {
        SCOPED_TRACE(mark);
        std::string block;
        while (block.size() < 8000) {
            block += std::string(78, mark) + "\r\n";
        }
        block.resize(7998);
        block.replace(0, 7, "<block ");
        ASSERT_TRUE(connection->Send(block));
        ExpectShown(block);
    }
    EXPECT_GT(chat.size(), 40000u);
    // Wine's rich edit lets a stream in beyond the default limit; Windows' does not, so
    // the limit itself must be raised too.
    EXPECT_GT(static_cast<std::size_t>(Find(Control::ChatPane).Send(EM_GETLIMITTEXT)), chat.size());
}

// A server that sends thousands of characters without a line end: the pane lays each
// line out again whenever it changes, in a time that grows with the square of the
// line's length, so the text goes in as lines of at most 256 characters, every
// character kept.
TEST_F(ConnectionTest, ShowsATextWithoutLineEndsInLinesOfAFewHundredCharacters) {
    LoopbackListener listener;
    std::optional<LoopbackConnection> connection = StartConnected(listener);
    ASSERT_TRUE(connection);
    const std::string text(3 * 8182, 'x');
    ASSERT_TRUE(connection->Send(text));
    const std::size_t before = chat.size();
    const auto shown = [&] {
        std::string after = Find(Control::ChatPane).Text().substr(before);
        std::erase(after, '\r');
        std::erase(after, '\n');
        return after;
    };
    EXPECT_TRUE(WaitUntil([&] { return shown().size() == text.size(); })) << shown().size();
    EXPECT_EQ(shown(), text);
    const std::string lines = Find(Control::ChatPane).Text().substr(before);
    for (std::size_t start = 0, end = 0; start < lines.size(); start = end + 2) {
        end = std::min(lines.find("\r\n", start), lines.size());
        EXPECT_LE(end - start, 256u) << "a line at " << start;
    }
}

}  // namespace
}  // namespace quippet::driver
