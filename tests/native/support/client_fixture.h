// A started client on the test front end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "common/program_folder.h"
#include "loopback_peer.h"
#include "records/settings_file.h"
#include "testing/test_front_end.h"
#include "window/client.h"

namespace quippet::testing {

// The path of a file in the folder of the program the front end started.
inline std::string InProgramFolder(const TestFrontEnd& fe, std::string_view name) {
    return ProgramFolder(fe.commandLine) + std::string(name);
}

// A block arrives from the server on a stream the test drives; the first one
// connects the client to it.
inline void ArriveOnScriptedStream(TestFrontEnd& fe, std::string_view block) {
    if (!fe.scripted.Connected()) {
        fe.streamsScripted = true;
        fe.Click(Control::ConnectButton);
    }
    fe.scripted.Deliver(block);
}

// MainWindow's outer rectangle as the settings keep it.
inline Rect MainWindowOf(const SettingsRecord& r) {
    return {r.mainLeft, r.mainTop, r.mainWidth, r.mainHeight};
}

// A client started with, or without, a settings file in its folder.
class StartedClient {
public:
    explicit StartedClient(std::optional<std::string> settings = std::nullopt) {
        if (settings) {
            fe.files[TestFrontEnd::Key(SettingsPath())] = *settings;
        }
        client.StartUp();
        fe.RunFor(0);  // the message loop's first turn, which ends the start-up
    }

    std::string SettingsPath() const { return InProgramFolder(fe, "QuippetC1.cfg"); }
    std::optional<std::string> Settings() const { return fe.File(SettingsPath()); }

    TestFrontEnd fe;
    Client client{fe};
};

// What a client saves on its first run: every setting as it starts.
inline std::string FirstRunSettings() {
    StartedClient first;
    first.fe.ChooseMenuItem(MenuItem::SaveDefaults);
    return first.Settings().value_or("");
}

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        BeforeStartUp();
        client.StartUp();
        fe.RunFor(0);  // the message loop's first turn, which ends the start-up
    }
    // Where a fixture puts the files the client is to find when it starts.
    virtual void BeforeStartUp() {}

    // Clicks ConnectButton and runs the clock (and a little real time, for
    // loopback) until the attempt has ended either way.
    void ClickConnect() {
        fe.Click(Control::ConnectButton);
        ASSERT_TRUE(fe.RunUntil([&] { return fe.IsEnabled(Control::ConnectButton); }, 10000, 50))
            << "the attempt never ended";
    }

    std::string Pane(Control c) { return fe.Text(c); }
    std::string Status() { return fe.Text(Control::StatusBar); }

    std::string InProgramFolder(std::string_view name) const {
        return testing::InProgramFolder(fe, name);
    }
    void PutFile(std::string_view name, std::string_view content) {
        fe.files[TestFrontEnd::Key(InProgramFolder(name))] = content;
    }
    // The settings file "QuippetC1.cfg": what a first run saves, changed.
    void PutSettings(const std::function<void(SettingsRecord&)>& change) {
        SettingsRecord settings = ParseSettings(FirstRunSettings());
        change(settings);
        PutFile("QuippetC1.cfg", FormatSettings(settings));
    }
    // What the client saves now, through the menu.
    SettingsRecord SavedSettings() {
        fe.ChooseMenuItem(MenuItem::SaveDefaults);
        return ParseSettings(fe.File(InProgramFolder("QuippetC1.cfg")).value_or(""));
    }

    TestFrontEnd fe;
    Client client{fe};
};

// A started client connected to a loopback peer, with ChatPane emptied.
class ConnectedTest : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        fe.SetText(Control::PortBox, std::to_string(peer.Port()));
        ClickConnect();
        ASSERT_TRUE(peer.Accept());
        fe.SetText(Control::ChatPane, "");
    }

    // The bytes the peer received since the last call.
    std::string Sent() {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string& all = peer.Received();
        std::string fresh = all.substr(seen_);
        seen_ = all.size();
        return fresh;
    }
    // Sends a block and runs the polls until the client has read all of it.
    void Deliver(std::string_view block) {
        const std::size_t readBefore = fe.received.size();
        peer.Send(block);
        ASSERT_TRUE(
            fe.RunUntil([&] { return fe.received.size() >= readBefore + block.size(); }, 5000))
            << "the client never read the block";
    }

    void Type(const std::string& text) { fe.SetText(Control::InputPane, text); }
    // SendButton stays disabled this long after a send.
    void WaitOutTheSend() { fe.RunFor(500); }

    LoopbackPeer peer;

private:
    std::size_t seen_ = 0;
};

// A client logged in to a loopback peer, the login's send over.
class LoggedInTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        fe.Click(Control::LoginButton);
        ASSERT_EQ(Sent(), "<Visitor> /LOGIN");
        WaitOutTheSend();
    }
    // The last line sent, as Ctrl+U brings it back into InputPane.
    std::string LastLine() {
        fe.PressCtrlKey(Control::ChatPane, Key::U);
        return Pane(Control::InputPane);
    }
};

}  // namespace quippet::testing
