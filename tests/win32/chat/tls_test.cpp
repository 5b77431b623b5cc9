// The TLS link end to end: quippet.exe with UseTls = 1 against the Linux build of the
// reference server serving TLS beside its plain port (tests/win32/chat/with_tls_server.sh
// starts it and names its ports and pin), through a relay that keeps the bytes on the
// wire: a TLS client chats with a plain one and the wire holds neither the login nor a
// line, a wrong pin sends the server nothing, and the first connection's Yes keeps the
// server's key; without the system's TLS library the link fails and sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "chat/chat_client.h"
#include "driver/disabled_dlls.h"
#include "driver/message_box.h"
#include "relay.h"

namespace quippet::chat_test {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::uint16_t PortFrom(const char* name) {
    return static_cast<std::uint16_t>(std::stoi(Environment(name)));
}

// The content types of the TLS records in `bytes`, in order.
std::vector<int> RecordTypes(const std::string& bytes) {
    std::vector<int> types;
    for (std::size_t at = 0; at + 5 <= bytes.size();) {
        types.push_back(static_cast<unsigned char>(bytes[at]));
        at += 5 + ((static_cast<unsigned char>(bytes[at + 3]) << 8) |
                   static_cast<unsigned char>(bytes[at + 4]));
    }
    return types;
}

constexpr int kApplicationData = 0x17;

class TlsTest : public testing::Test {
protected:
    std::string Options(const std::string& pin) {
        return "UseTls = 1\r\nServerKeyPin = " + pin + "\r\n";
    }
    std::string Encrypted() const {
        return "Connected!\r\nEncrypted (TLS 1.2), server key " + pin + "\r\n";
    }

    const std::uint16_t plainPort = PortFrom("QUIPPET_PLAIN_PORT");
    const std::uint16_t tlsPort = PortFrom("QUIPPET_TLS_PORT");
    const std::string pin = Environment("QUIPPET_TLS_PIN");
    Relay relay{tlsPort};
};

TEST_F(TlsTest, ATlsClientChatsWithAPlainOneAndTheWireHoldsNeitherTheLoginNorALine) {
    ChatClient ann(std::nullopt, Options(pin));
    ASSERT_TRUE(ann.Connect(relay.Port(), "Ann")) << ann.ChatText();
    EXPECT_TRUE(ann.WaitForChat(Encrypted())) << ann.ChatText();
    ASSERT_TRUE(ann.LogIn());
    ASSERT_TRUE(ann.WaitForUsers({"Ann"})) << ann[Control::UsersPane].Text();

    auto bob = LogInAs(plainPort, "Bob");
    ASSERT_TRUE(bob);
    ASSERT_TRUE(ann.WaitForChat("<Bob> just Logged In!")) << ann.ChatText();
    ASSERT_TRUE(ann.Say("a secret for Bob"));
    EXPECT_TRUE(bob->WaitForReceived([](const std::string& r) {
        return r.find("<Ann> a secret for Bob") != std::string::npos;
    })) << bob->Received();
    ASSERT_TRUE(bob->Send("<Bob> a secret for Ann"));
    EXPECT_TRUE(ann.WaitForChat("<Bob> a secret for Ann")) << ann.ChatText();

    const std::string wire = relay.ToServer() + relay.ToClient();
    for (const char* text : {"/LOGIN", "<Ann>", "a secret", "<Bob>"}) {
        EXPECT_EQ(wire.find(text), std::string::npos) << text << " in the clear";
    }
    EXPECT_NE(std::ranges::count(RecordTypes(relay.ToServer()), kApplicationData), 0);
}

TEST_F(TlsTest, AWrongPinSendsTheServerNothing) {
    const std::string wrongPin = "sha256//AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
    ChatClient ann(std::nullopt, Options(wrongPin));
    ann[Control::IpBox].SetText("127.0.0.1");
    ann[Control::PortBox].SetText(std::to_string(relay.Port()));
    ann[Control::ConnectButton].PostClick();
    ASSERT_TRUE(ann.WaitForChat(" Failed!")) << ann.ChatText();
    EXPECT_TRUE(
        ann.WaitForChat("is not the pinned one - the connection is closed, nothing was "
                        "sent!\r\nIts key:    " +
                        pin + "\r\nPinned key: " + wrongPin));
    EXPECT_FALSE(ann[Control::LoginButton].Enabled());
    EXPECT_EQ(std::ranges::count(RecordTypes(relay.ToServer()), kApplicationData), 0)
        << "not a record of the chat";
}

// The client loads the system's TLS library at its first TLS link: a library that
// cannot be loaded fails the link before a byte is sent, never one in the clear.
TEST_F(TlsTest, WithoutTheSystemsTlsLibraryTheLinkFailsAndSendsNothing) {
    const driver::DisabledDlls disabled("quippet.exe", {"secur32"});
    ChatClient ann(std::nullopt, Options(pin));
    ann[Control::IpBox].SetText("127.0.0.1");
    ann[Control::PortBox].SetText(std::to_string(relay.Port()));
    ann[Control::ConnectButton].PostClick();
    ASSERT_TRUE(ann.WaitForChat(" Failed!")) << ann.ChatText();
    EXPECT_TRUE(ann.WaitForChat("the TLS handshake failed")) << ann.ChatText();
    EXPECT_FALSE(ann[Control::LoginButton].Enabled());
    EXPECT_EQ(relay.ToServer(), "");
}

TEST_F(TlsTest, AtTheFirstConnectionYesKeepsTheServersKey) {
    ChatClient ann(std::nullopt, "UseTls = 1\r\n");
    ann[Control::IpBox].SetText("127.0.0.1");
    ann[Control::PortBox].SetText(std::to_string(tlsPort));
    ann[Control::ConnectButton].PostClick();
    const driver::Window box = driver::WaitForMessageBox(ann.Id(), "quippet");
    ASSERT_TRUE(box);
    const std::string server = "127.0.0.1:" + std::to_string(tlsPort);
    EXPECT_EQ(driver::MessageBoxText(box),
              "The server " + server + " is new to quippet. Its key is\r\n\r\n" + pin +
                  "\r\n\r\nIs that the key its operator gave you? Yes trusts it from now on "
                  "(quippet_pins.txt keeps it); No closes the connection.");
    driver::AnswerMessageBox(box, IDYES);
    EXPECT_TRUE(ann.WaitForChat(Encrypted())) << ann.ChatText();
    EXPECT_TRUE(ann.Folder().ReadFile("quippet_pins.txt").ends_with(server + " = " + pin + "\r\n"))
        << ann.Folder().ReadFile("quippet_pins.txt");
    ASSERT_TRUE(ann.LogIn());
}

}  // namespace
}  // namespace quippet::chat_test
