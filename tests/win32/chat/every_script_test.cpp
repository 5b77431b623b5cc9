// Text of every script through the real client under Wine, on a system whose code
// page is Windows-1252: what is typed with the keyboard's own characters or pasted
// goes out as UTF-8 (and what the code page holds as before), a code-page peer's and
// a UTF-8 peer's lines read back from the panes as written, and a client in a folder
// whose name no single-byte code page holds keeps its files there.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "chat/chat_client.h"
#include "driver/clipboard.h"
#include "driver/keyboard.h"
#include "driver/loopback.h"
#include "text/send_rule.h"

namespace quippet::chat_test {
namespace {

const std::string kMixed = "Γειά Привет 日本 😀";
const std::string kUtf8Peer = "Привет, 😀 中文";

// A client connected to a stand-in server that records every byte.
class EveryScriptTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ann.Connect(listener.Port(), id)) << ann.ChatText();
        peer = listener.Accept();
        ASSERT_TRUE(peer);
    }
    void LogIn() {
        ASSERT_TRUE(ann.LogIn());
        ASSERT_TRUE(peer->WaitForExactly("<Ann> /LOGIN")) << peer->Received();
        peer->ClearReceived();
    }

    std::string id = "Ann";
    driver::LoopbackListener listener;
    ChatClient ann;
    std::optional<driver::LoopbackConnection> peer;
};

// Typed as an input method types: each character the keyboard's own, not a key code.
TEST_F(EveryScriptTest, CharactersTypedWithTheKeyboardReachTheServerAsUtf8) {
    LogIn();
    const driver::Window input = ann[Control::InputPane];
    ASSERT_TRUE(driver::TypeText(input, kMixed));
    ASSERT_TRUE(ann.WaitForText(Control::InputPane, kMixed)) << input.Text();
    ASSERT_TRUE(ann.PressEnter());
    EXPECT_TRUE(peer->WaitForExactly("<Ann> " + kMixed)) << peer->Received();
}

// Pasted through PopupMenu's Paste; what the code page holds goes out in it.
TEST_F(EveryScriptTest, PastedTextReachesTheServerAsUtf8OrInTheCodePage) {
    LogIn();
    struct Paste {
        std::string text;
        std::string wire;
    };
    for (const Paste& paste : {Paste{kMixed, "<Ann> " + kMixed}, Paste{"café", "<Ann> caf\xE9"}}) {
        SCOPED_TRACE(paste.text);
        ASSERT_TRUE(driver::PutOnClipboard(paste.text));
        ASSERT_TRUE(driver::FocusControl(ann[Control::InputPane]));
        driver::ChooseMenuItem(ann.Main(), MenuItem::Paste);
        ASSERT_TRUE(ann.WaitForText(Control::InputPane, paste.text))
            << ann[Control::InputPane].Text();
        ASSERT_TRUE(ann.PressEnter());
        EXPECT_TRUE(peer->WaitForExactly(paste.wire)) << peer->Received();
        peer->ClearReceived();
    }
}

// A character cut between two receives shows whole; the client lives on.
TEST_F(EveryScriptTest, ACodePagePeersAndAUtf8PeersLinesReadBackAsWritten) {
    LogIn();
    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(peer->Send("<Bob> caf\xE9"));
    ASSERT_TRUE(ann.WaitForChat("<Bob> café\r\n", mark)) << ann.ChatText();
    ASSERT_TRUE(peer->Send("<Cy> " + kUtf8Peer));
    ASSERT_TRUE(ann.WaitForChat("<Cy> " + kUtf8Peer + "\r\n", mark)) << ann.ChatText();
    const std::string grin = "😀";
    ASSERT_TRUE(peer->Send("<Dee> Привет " + grin.substr(0, 2)));
    ASSERT_TRUE(ann.WaitForChat("<Dee> Привет \r\n", mark)) << ann.ChatText();
    ASSERT_TRUE(peer->Send(grin.substr(2) + " ok"));
    EXPECT_TRUE(ann.WaitForChat("<Dee> Привет \r\n" + grin + " ok\r\n", mark)) << ann.ChatText();
    EXPECT_TRUE(ann.Process().Running());
}

class ForeignIdTest : public EveryScriptTest {
protected:
    ForeignIdTest() { id = "Анна"; }
};

TEST_F(ForeignIdTest, AnIdOutsideTheCodePageIsRefusedBeforeTheLogin) {
    const std::size_t mark = ann.ChatMark();
    ann[Control::LoginButton].PostClick();
    EXPECT_TRUE(ann.WaitForChat(std::string(kIdOutsideCodePage) + "\r\n", mark)) << ann.ChatText();
    EXPECT_TRUE(ann[Control::LoginButton].Enabled());
    EXPECT_TRUE(peer->WaitForExactly("", std::chrono::milliseconds(500))) << peer->Received();
}

// Greek, Cyrillic and Japanese: no single-byte code page holds them all.
TEST(EveryFolderTest, AClientInAFolderOfAnyNameKeepsItsSettingsLogAndBackupThere) {
    const std::string home = "Δοκιμή Проверка テスト";
    driver::LoopbackListener listener;
    ChatClient ann(SettingsText({{23, "1"}}), std::nullopt, home);
    ASSERT_TRUE(ann.Connect(listener.Port(), "Ann")) << ann.ChatText();
    std::optional<driver::LoopbackConnection> peer = listener.Accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(ann.LogIn());

    for (const std::string& line :
         {"<Bob> " + kMixed, "<Cy> " + kUtf8Peer, std::string("<Dee> caf\xE9")}) {
        const std::size_t mark = ann.ChatMark();
        ASSERT_TRUE(peer->Send(line));
        ASSERT_TRUE(ann.WaitForChat("\r\n", mark)) << ann.ChatText();
        ASSERT_TRUE(ann.Process().Running()) << "after " << line;
    }
    ASSERT_TRUE(driver::WaitUntil([&] {
        return ann.Folder().Exists(ann.InHome(kChatLogFile)) &&
               ann.Folder().ReadFile(ann.InHome(kChatLogFile)).ends_with("<Dee> caf\xE9\r\n");
    }));
    const std::string log = ann.Folder().ReadFile(ann.InHome(kChatLogFile));
    EXPECT_NE(log.find(" <Bob> " + kMixed + "\r\n"), std::string::npos) << log;

    const std::size_t mark = ann.ChatMark();
    ASSERT_TRUE(ann.PressHotKey('J'));
    EXPECT_TRUE(ann.WaitForChat(" <Cy> " + kUtf8Peer + "\r\n", mark)) << ann.ChatText();
    EXPECT_TRUE(ann.WaitForChat(" <Dee> café\r\n", mark)) << ann.ChatText();

    ann[Control::DumpLogButton].Click();
    EXPECT_TRUE(ann.WaitForStatus("QUIPPETLOG.TXT Cleared and content Saved to QUIPPETLOG_BAK.TXT"))
        << ann.Status();
    EXPECT_EQ(ann.Folder().ReadFile(ann.InHome("QUIPPETLOG_BAK.TXT")), log);

    ASSERT_TRUE(ann.PressHotKey('K'));
    ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});
    const std::string saved = ann.Folder().ReadFile(ann.InHome(kSettingsFile));
    EXPECT_EQ(SettingsLine(saved, 2), "Ann");
    EXPECT_EQ(SettingsLine(saved, 23), "1");
}

}  // namespace
}  // namespace quippet::chat_test
