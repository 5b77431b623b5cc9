// The settings file as the user meets it: what was changed before an orderly exit is
// there at the next start, and the colour and font dialogs change what is saved or,
// cancelled, say so.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>

#include "chat/chat_client.h"
#include "driver/message_box.h"

namespace quippet::chat_test {
namespace {

bool IsWholeSettingsFile(const std::string& text) {
    std::size_t lineEnds = 0;
    for (std::size_t at = text.find("\r\n"); at != text.npos; at = text.find("\r\n", at + 2)) {
        ++lineEnds;
    }
    return lineEnds == 25 && text.ends_with("\r\n");
}

TEST(SettingsTest, WhatTheUserChangedIsBackAfterAnOrderlyExit) {
    struct Field {
        Control control;
        int line;
        std::string text;
    };
    const Field fields[] = {
        {Control::IdBox, 2, "Ann"},
        {Control::IpBox, 1, "127.0.0.2"},
        {Control::PortBox, 3, "55123"},
        {Control::FqdnBox, 15, "chat.example.test"},
    };
    ChatClient ann;
    for (const Field& field : fields) {
        ann[field.control].SetText(field.text);
    }
    ann[Control::AwayListCheck].Click();
    ASSERT_EQ(ann[Control::AwayListCheck].CheckState(), BST_CHECKED);

    ann[Control::ExitButton].PostClick();
    const driver::Window box = driver::WaitForMessageBox(ann.Id(), "Request to Close Quippet");
    ASSERT_TRUE(box);
    EXPECT_EQ(driver::MessageBoxText(box), "Are you sure?");
    driver::AnswerMessageBox(box, IDYES);
    ASSERT_EQ(ann.Process().WaitForExit(), DWORD{0});

    const std::string saved = ann.Folder().ReadFile(kSettingsFile);
    EXPECT_TRUE(IsWholeSettingsFile(saved)) << saved;
    for (const Field& field : fields) {
        EXPECT_EQ(SettingsLine(saved, field.line), field.text) << "line " << field.line;
    }
    EXPECT_EQ(SettingsLine(saved, 14), "1");

    ann.Restart();
    for (const Field& field : fields) {
        EXPECT_EQ(ann[field.control].Text(), field.text) << "line " << field.line;
    }
    EXPECT_EQ(ann[Control::AwayListCheck].CheckState(), BST_CHECKED);
}

// The system's colour and font dialogs, by the controls they hold.
constexpr int kRedEdit = 706;
constexpr int kGreenEdit = 707;
constexpr int kBlueEdit = 708;
constexpr int kFontFaceCombo = 0x470;
constexpr int kFontColourCombo = 0x473;

struct DialogCase {
    std::string name;
    char hotKey;
    int dialogControl;  // a control that tells the dialog apart
    // Works the open dialog as the user would; returns the settings lines expected
    // once the dialog is answered.
    std::function<std::map<int, std::string>(const driver::Window& dialog)> work;
    int answer;
    // The status text after the answer; empty: the text from before the dialog.
    std::string status;
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

void Retype(const driver::Window& edit, std::string_view text) {
    edit.Select(0, -1);
    edit.ReplaceSelection(text);
}

// Picks colour `colour` in the font dialog's colour list, as a click on it would.
bool PickFontColour(const driver::Window& dialog, LRESULT colour) {
    const driver::Window list = dialog.Child(kFontColourCombo);
    const auto count = list.Send(CB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        if (list.Send(CB_GETITEMDATA, i) == colour) {
            list.Send(CB_SETCURSEL, i);
            dialog.Send(WM_COMMAND, MAKEWPARAM(kFontColourCombo, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list.Handle()));
            return true;
        }
    }
    return false;
}

LRESULT CurrentFontColour(const driver::Window& dialog) {
    const driver::Window list = dialog.Child(kFontColourCombo);
    return list.Send(CB_GETITEMDATA, list.Send(CB_GETCURSEL));
}

// The colour dialog starts on the panes' background; red 10, green 11, blue 12 is
// 0x0C0B0A as a COLORREF.
std::map<int, std::string> PickDarkBackground(const driver::Window& dialog) {
    EXPECT_EQ(dialog.Child(kRedEdit).Text(), "254");
    EXPECT_EQ(dialog.Child(kGreenEdit).Text(), "251");
    EXPECT_EQ(dialog.Child(kBlueEdit).Text(), "180");
    Retype(dialog.Child(kRedEdit), "10");
    Retype(dialog.Child(kGreenEdit), "11");
    Retype(dialog.Child(kBlueEdit), "12");
    return {{21, std::to_string(0x0C0B0A)}};
}

// The font dialog starts on the text colour, dark red; blue is 0xFF0000. The face it
// shows is the one saved: the default face may not exist on the system.
std::map<int, std::string> PickBlueText(const driver::Window& dialog) {
    EXPECT_EQ(CurrentFontColour(dialog), 128);
    EXPECT_TRUE(PickFontColour(dialog, 0xFF0000));
    return {{22, std::to_string(0xFF0000)}, {18, dialog.Child(kFontFaceCombo).Text()}};
}

const DialogCase kDialogCases[] = {
    {"ColourOk", 'B', kRedEdit, PickDarkBackground, IDOK, ""},
    {"ColourCancel", 'B', kRedEdit,
     [](const driver::Window& dialog) {
         PickDarkBackground(dialog);
         return std::map<int, std::string>{{21, "11860990"}};
     },
     IDCANCEL, "BGC change Canceled"},
    {"FontOk", 'F', kFontColourCombo, PickBlueText, IDOK, ""},
    {"FontCancel", 'F', kFontColourCombo,
     [](const driver::Window& dialog) {
         PickBlueText(dialog);
         return std::map<int, std::string>{{22, "128"}, {18, "Arial"}, {19, "-16"}, {20, "700"}};
     },
     IDCANCEL, "Font change cancelled!"},
};

class DialogTest : public testing::TestWithParam<DialogCase> {};

TEST_P(DialogTest, TheAnswerDecidesWhatIsSaved) {
    const DialogCase& c = GetParam();
    ChatClient ann;
    const std::string statusBefore = ann.Status();

    ASSERT_TRUE(ann.PressHotKey(c.hotKey));
    const driver::Window dialog = driver::WaitFor([&] {
        for (const driver::Window& window : driver::TopLevelWindows(ann.Id(), "#32770")) {
            if (window.Visible() && window.Child(c.dialogControl)) {
                return window;
            }
        }
        return driver::Window();
    });
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetWindow(dialog.Handle(), GW_OWNER), ann.Main().Handle());
    const std::map<int, std::string> expected = c.work(dialog);
    dialog.Post(WM_COMMAND, MAKEWPARAM(c.answer, BN_CLICKED),
                reinterpret_cast<LPARAM>(dialog.Child(c.answer).Handle()));
    ASSERT_TRUE(driver::WaitUntil([&] { return !dialog; }));
    EXPECT_TRUE(ann.WaitForStatus(c.status.empty() ? statusBefore : c.status)) << ann.Status();

    // Ctrl+N: Save Defaults.
    ASSERT_TRUE(ann.PressHotKey('N'));
    std::string saved;
    ASSERT_TRUE(driver::WaitUntil([&] {
        try {
            saved = ann.Folder().ReadFile(kSettingsFile);
        } catch (const std::runtime_error&) {
            saved.clear();  // not written yet
        }
        return IsWholeSettingsFile(saved);
    })) << saved;
    for (const auto& [line, text] : expected) {
        EXPECT_EQ(SettingsLine(saved, line), text) << "line " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTest, testing::ValuesIn(kDialogCases),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace quippet::chat_test
