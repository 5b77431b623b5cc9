// The installer and the portable zip of a release, used as a Windows user uses them:
// a silent install into the user's own programs folder, an install over it, the
// uninstaller with and without the user's files, a running client that must be
// closed first, and the zip unpacked into a program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "actions/outside_world.h"
#include "driver/client.h"
#include "driver/message_box.h"
#include "driver/program.h"
#include "driver/test_folder.h"
#include "driver/wait.h"
#include "release/installed_release.h"
#include "win32/upgrade_qp/authenticity_check.h"
#include "win32/upgrade_qp/upgrade_window_ids.h"
#include "window/controls.h"

namespace quippet::release_e2e {
namespace {

namespace fs = std::filesystem;

// Takes a copy, so the shared lists keep their order. The result is in byte order like that of
// FileNames, with capitals before small letters, so the two can be compared directly.
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::ranges::sort(names);
    return names;
}

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Why `program` fails the upgrade utility's own check of the maker's signature; empty
// when it passes.
std::string MakersSignatureProblem(const fs::path& program) {
    std::string pin = ReadWhole(ReleaseFolder("keys") / "maker-key.pin");
    // Drops the line end of the pin file: for "abc\r\n" the last other character is at 2, so
    // erasing starts at 3. With nothing but line ends, npos + 1 is 0 and the pin becomes empty.
    pin.erase(pin.find_last_not_of("\r\n") + 1);
    const HANDLE file = CreateFileA(program.string().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "cannot open it";
    }
    // The check gets both the open handle and the path, so the file stays open until it returns.
    const StepResult result = win32::CheckMakerSignature(file, program.string(), {pin});
    CloseHandle(file);
    return result.reason;
}

class InstallerTest : public testing::Test {
protected:
    // Installs go into the real user's folders and registry, so the tests share state. Cleaning
    // before as well as after also covers what an aborted run left behind.
    void SetUp() override { RemoveEveryInstall(); }
    void TearDown() override { RemoveEveryInstall(); }

    static void WriteUserFiles(const fs::path& folder) {
        for (const std::string& name : kUserFiles) {
            // Each file's content includes its own name, so a file that was overwritten or swapped
            // with another shows up in ExpectUserFilesKept.
            WriteWhole(folder / name, "the user's own " + name + "\r\n");
        }
    }
    static void ExpectUserFilesKept(const fs::path& folder) {
        for (const std::string& name : kUserFiles) {
            EXPECT_EQ(ReadWhole(folder / name), "the user's own " + name + "\r\n") << name;
        }
    }
    static std::vector<std::string> InstalledFiles() {
        std::vector<std::string> names = kShippedFiles;
        // The uninstaller is not among the shipped files, and its name belongs before
        // "upgrade_qp.cfg", so the list is sorted again.
        names.push_back("uninstall.exe");
        return Sorted(names);
    }
};

TEST_F(InstallerTest, SilentInstallPutsProgramsShortcutAndEntryInTheUsersPlace) {
    // RunInstaller gives an empty optional on a timeout, which is not equal to 0 either, so this
    // one check covers both a failure and a hang.
    ASSERT_EQ(RunInstaller(Installer("N")), DWORD{0});
    const fs::path folder = DefaultInstallFolder();
    EXPECT_EQ(FileNames(folder), InstalledFiles());
    // The installer and the zip ship the same signed programs.
    for (const std::string& name : kShippedFiles) {
        EXPECT_EQ(ReadWhole(folder / name), ReadWhole(ReleaseFolder("unpacked") / name)) << name;
    }
    // The uninstaller and the installer have no counterpart in the zip to compare with, so the
    // signature is what is checked for them.
    for (const fs::path& program :
         {folder / "quippet.exe", folder / "upgrade_qp.exe", folder / "quippet-server.exe",
          folder / "uninstall.exe", Installer("N")}) {
        EXPECT_EQ(MakersSignatureProblem(program), "") << program;
    }
    const auto target = ShortcutTarget(StartMenuShortcut());
    ASSERT_TRUE(target);
    // Windows paths ignore case, and the shortcut may spell the same path differently.
    EXPECT_EQ(Lower(target->string()), Lower((folder / "quippet.exe").string()));

    // The command is expected in quotes, so that a folder name with a space does not split the
    // program's path.
    const std::string uninstaller = "\"" + (folder / "uninstall.exe").string() + "\"";
    const std::pair<const char*, std::string> entry[] = {
        {"DisplayName", "Quippet"},
        {"DisplayVersion", RELEASE_N},
        {"Publisher", "Quippet Maker (test)"},
        {"InstallLocation", folder.string()},
        {"UninstallString", uninstaller},
        {"QuietUninstallString", uninstaller + " /S"},
    };
    for (const auto& [name, value] : entry) {
        EXPECT_EQ(EntryValue(name), value) << name;
    }

    driver::Program client = driver::Program::Start(folder / "quippet.exe");
    const driver::Window main = driver::WaitForMainWindow(client.Id());
    ASSERT_TRUE(main);
    EXPECT_EQ(main.Text(), kNormalTitle);
}

TEST_F(InstallerTest, SecondInstallUpgradesWhereTheFirstWentAndKeepsTheUsersFiles) {
    // The folder differs from the default and has a space in its name, so the test also covers
    // such a path in /D and in the entry.
    const fs::path chosen = DefaultInstallFolder().parent_path() / "quippet chosen";
    ASSERT_EQ(RunInstaller(Installer("N"), "/S /D=" + chosen.string()), DWORD{0});
    WriteUserFiles(chosen);

    // No /D this time: the installer has to find the first folder by itself. Had it used the
    // default one, the checks below on `chosen` and on the default folder would fail.
    ASSERT_EQ(RunInstaller(Installer("N1")), DWORD{0});
    // The release folder's quippet.txt is expected to hold the same bytes as N1's installed
    // quippet.exe.
    EXPECT_EQ(ReadWhole(chosen / "quippet.exe"), ReadWhole(ReleaseFolder("N1") / "quippet.txt"));
    EXPECT_EQ(EntryValue("DisplayVersion"), RELEASE_N1);
    EXPECT_EQ(EntryValue("InstallLocation"), chosen.string());
    EXPECT_FALSE(fs::exists(DefaultInstallFolder()));
    std::vector<std::string> expected = InstalledFiles();
    expected.insert(expected.end(), kUserFiles.begin(), kUserFiles.end());
    EXPECT_EQ(FileNames(chosen), Sorted(expected));
    ExpectUserFilesKept(chosen);
}

TEST_F(InstallerTest, UninstallRemovesTheProgramsAndRemovesTheUsersFilesOnlyWhenAsked) {
    struct Case {
        const char* arguments;
        bool userFilesKept;
    };
    for (const Case& uninstall : {Case{"/S", true}, Case{"/S /PURGE", false}}) {
        SCOPED_TRACE(uninstall.arguments);
        ASSERT_EQ(RunInstaller(Installer("N")), DWORD{0});
        const fs::path folder = DefaultInstallFolder();
        WriteUserFiles(folder);

        // Uninstall returns only after the copy of the uninstaller has ended too, so the folder
        // can be checked at once without polling.
        ASSERT_EQ(Uninstall(uninstall.arguments), DWORD{0});
        EXPECT_FALSE(fs::exists(StartMenuShortcut()));
        EXPECT_EQ(EntryValue("DisplayName"), std::nullopt);
        if (uninstall.userFilesKept) {
            // The whole list is compared: no program, and not even uninstall.exe, may remain
            // beside the user's files.
            EXPECT_EQ(FileNames(folder), Sorted(kUserFiles));
            ExpectUserFilesKept(folder);
        } else {
            EXPECT_FALSE(fs::exists(folder));
        }
        // SetUp runs once per test, not per case, and the first case leaves the user's files
        // behind on purpose; without this the second would not start clean.
        RemoveEveryInstall();
    }
}

TEST_F(InstallerTest, RunningClientIsClosedBeforeTheProgramsAreReplaced) {
    ASSERT_EQ(RunInstaller(Installer("N")), DWORD{0});
    const fs::path folder = DefaultInstallFolder();
    // The bytes of N's program are kept to show later that neither the refused silent runs nor the
    // waiting installer touched it.
    const std::string installed = ReadWhole(folder / "quippet.exe");
    driver::Program client = driver::Program::Start(folder / "quippet.exe");
    ASSERT_TRUE(driver::WaitForMainWindow(client.Id()));

    // Silent runs cannot ask: they change nothing and say so in their exit code.
    EXPECT_EQ(RunInstaller(Installer("N1")), DWORD{2});
    EXPECT_EQ(ReadWhole(folder / "quippet.exe"), installed);
    EXPECT_EQ(EntryValue("DisplayVersion"), RELEASE_N);
    // The uninstaller refuses in the same way as the installer, with exit code 2, and the file
    // list and the entry below must be unchanged.
    EXPECT_EQ(Uninstall("/S"), DWORD{2});
    EXPECT_EQ(FileNames(folder), InstalledFiles());
    EXPECT_TRUE(EntryValue("DisplayName"));

    // The installer asks, and goes on once the client is closed.
    const std::string caption = std::string("Quippet ") + RELEASE_N1 + " Setup";
    // Started without /S so that it can show its windows, and not through RunInstaller, which
    // would block until the installer ended.
    driver::Program setup = driver::Program::Start(Installer("N1"));
    const driver::Window box = driver::WaitForMessageBox(setup.Id(), caption, kInstallTimeout);
    ASSERT_TRUE(box);
    EXPECT_EQ(driver::MessageBoxText(box),
              "Quippet is running. Please close it (Close_Exit_Save), then click Retry.");
    EXPECT_EQ(ReadWhole(folder / "quippet.exe"), installed);
    // The client has to be gone before Retry is answered, as the installer then goes on only if it
    // no longer finds it running.
    client.Kill();
    driver::AnswerMessageBox(box, IDRETRY);

    // The wizard's caption carries the page's subcaption: find it by its button.
    const driver::Window wizard = driver::WaitFor(
        [&] {
            // "#32770" is the class of every standard Windows dialog, message boxes included, so
            // the class alone does not tell the wizard apart; the OK button labelled "&Install"
            // does.
            for (const driver::Window& form : driver::TopLevelWindows(setup.Id(), "#32770")) {
                const driver::Window install = form.Child(IDOK);
                if (install && install.Text() == "&Install") {
                    return form;
                }
            }
            return driver::Window();
        },
        kInstallTimeout);
    ASSERT_TRUE(wizard);
    // Has the effect of a click on the button with the id IDOK. It is posted rather than sent, so
    // the test does not wait inside the installer's handler.
    wizard.Post(WM_COMMAND, IDOK);
    const std::string next = ReadWhole(ReleaseFolder("N1") / "quippet.txt");
    // The installer holds the file while it writes it.
    EXPECT_TRUE(driver::WaitUntil(
        [&] {
            // ReadWhole throws while the file cannot be opened, and a half-written file compares
            // unequal. Both mean "not yet", so polling goes on until the bytes match or the time
            // runs out.
            try {
                return ReadWhole(folder / "quippet.exe") == next;
            } catch (const std::runtime_error&) {
                return false;
            }
        },
        kInstallTimeout));
}

TEST_F(InstallerTest, InstalledClientOpensTheMakersPagesAndLinksToTheMakersIpTracer) {
    ASSERT_EQ(RunInstaller(Installer("N")), DWORD{0});
    const driver::TestFolder recorderFolder;
    const driver::RecorderLog opened(recorderFolder);
    // The recorder has to be registered before any button is clicked, so that the pages the client
    // opens reach the log instead of a browser.
    driver::RegisterRecorderForSchemes(recorderFolder.CopyProgram(driver::kRecorderProgram));
    driver::Program client = driver::Program::Start(DefaultInstallFolder() / "quippet.exe");
    const driver::Window main = driver::WaitForMainWindow(client.Id());
    ASSERT_TRUE(main);

    ControlOf(main, Control::CommandsButton).PostClick();
    // Waiting for the first entry before the second click fixes their order, which entries[0] and
    // entries[1] below depend on.
    ASSERT_TRUE(opened.WaitForEntries(1));
    ControlOf(main, Control::HelpButton).PostClick();
    ASSERT_TRUE(opened.WaitForEntries(2));
    const std::vector<std::string> entries = opened.Entries();
    // The closing quote and the bar belong to the searched text, so the address must end exactly
    // there; a longer one with something appended would not match.
    EXPECT_NE(entries[0].find(" \"" TEST_MAKER_SITE "/qp/chelp.php\"|"), std::string::npos)
        << entries[0];
    EXPECT_NE(entries[1].find(" \"" TEST_MAKER_SITE "/qp/qpdocs.php\"|"), std::string::npos)
        << entries[1];

    const driver::Window users = ControlOf(main, Control::UsersPane);
    // A user on the second line, as the outside actions' own test clicks one.
    users.SetText("<Bob> 10.0.0.300 [a]\r\n<Ann> 127.0.0.1 [b]\r\n");
    // The first line has 20 characters, so the second starts at 21 or 22, depending on whether its
    // line end counts as one or two. Position 23 falls inside "<Ann>" either way, and the tracer
    // link must then carry the address of that line.
    ASSERT_TRUE(driver::ClickAtCharacter(users, 23, true));
    EXPECT_TRUE(driver::WaitUntil([&] {
        return ControlOf(main, Control::ChatPane)
                   .Text()
                   .find("Want more Info? click: " TEST_IP_TRACER "/ip_tracer/127.0.0.1\r\n") !=
               std::string::npos;
    })) << ControlOf(main, Control::ChatPane).Text();
}

// Needs no InstallerTest fixture: the wizard is only opened and its title read, and no button is
// pressed, so no install is started.
TEST(UnsignedInstallerTest, SaysUnsignedInItsTitle) {
    const fs::path installer =
        ReleaseFolder("unsigned") / ("quippet-" RELEASE_N "-unsigned-setup.exe");
    driver::Program setup = driver::Program::Start(installer);
    const std::string title = "Quippet " RELEASE_N " (unsigned) Setup";
    // The wizard's caption carries the page's subcaption.
    const driver::Window wizard = driver::WaitFor(
        [&] {
            for (const driver::Window& form : driver::TopLevelWindows(setup.Id(), "#32770")) {
                // Only the beginning is compared, because the page's subcaption follows the title.
                if (form.Text().starts_with(title)) {
                    return form;
                }
            }
            return driver::Window();
        },
        kInstallTimeout);
    EXPECT_TRUE(wizard) << "no window titled " << title;
}

TEST(PortableZipTest, UnpackedZipIsAWorkingProgramFolder) {
    const fs::path unpacked = ReleaseFolder("unpacked");
    // Compared without sorting, so kShippedFiles has to stay in byte order: "quippet-server.exe"
    // comes before "quippet.exe" because '-' is smaller than '.'. A missing or extra file stops
    // the test before anything is copied.
    ASSERT_EQ(FileNames(unpacked), kShippedFiles);
    const driver::TestFolder folder;
    for (const std::string& name : kShippedFiles) {
        // The programs run from a copy, as the client writes its files beside itself; in the
        // release folder these would make the list check above fail on the next run.
        fs::copy_file(unpacked / name, folder / name);
    }
    driver::Program client = driver::Program::Start(folder / "quippet.exe");
    EXPECT_TRUE(driver::WaitForMainWindow(client.Id()));
    // The utility is started from the same folder while `client` is still in scope, and has to
    // show its own window too.
    driver::Program utility = driver::Program::Start(folder / "upgrade_qp.exe");
    EXPECT_TRUE(driver::WaitForWindow(utility.Id(), upgrade_window::kTitle));
}

}  // namespace
}  // namespace quippet::release_e2e
