// A utility in C:\Quippet\ beside an installed client, asking a loopback web
// server of the test's own, which its virtual clock drives.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/upgrade/loopback_http_server.h"
#include "testing/upgrade/program_image.h"
#include "testing/upgrade/test_upgrade_front_end.h"

namespace quippet::testing {

inline const std::string kFolder = "C:\\Quippet\\";
inline const std::string kClient = kFolder + "quippet.exe";
inline const std::string kDownload = kFolder + "quippet.upg";
inline const std::string kSettings = kFolder + "upgrade_qp.cfg";
inline const ProgramVersion kInstalledVersion{{7, 2, 1, 0}};
inline const ProgramVersion kNewVersion{{7, 2, 2, 0}};
inline const std::string kInstalledProgram = ProgramImage(kInstalledVersion, "installed client");
inline const std::string kNewProgram = ProgramImage(kNewVersion, "new client");
inline const std::string kMakerPin = std::string(64, 'a');

inline std::string HttpOk(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

class UpgradeFixture : public ::testing::Test {
protected:
    UpgradeFixture() {
        frontEnd.files[kClient] = kInstalledProgram;
        WriteSettings(server.port());
        frontEnd.beforeEachTimer = [this](std::uint32_t tick) { server.Service(tick); };
    }

    void WriteSettings(std::uint16_t port, const std::string& extra = "") {
        frontEnd.files[kSettings] =
            "UpgradeServerHost = 127.0.0.1\r\nUpgradeServerPort = " + std::to_string(port) +
            "\r\nSignerPin = " + kMakerPin + "\r\n" + extra;
    }

    // Clicks "Check for Upgrade" once and runs the utility to its end.
    int CheckOnce() {
        frontEnd.Post(TestUpgradeFrontEnd::Click::Check);
        return frontEnd.Run();
    }

    bool StatusShown(const std::string& text) const {
        return std::find(frontEnd.statusTexts.begin(), frontEnd.statusTexts.end(), text) !=
               frontEnd.statusTexts.end();
    }

    LoopbackHttpServer server;
    TestUpgradeFrontEnd frontEnd;
};

}  // namespace quippet::testing
