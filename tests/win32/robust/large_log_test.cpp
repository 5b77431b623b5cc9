// A chat log past 4 GiB, with a real client: Ctrl+J reads and shows only its newest
// share. The log's older part is a hole of the file system, so nothing of that size is
// written.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "chat/chat_client.h"

namespace quippet::chat_test {
namespace {

constexpr LONGLONG kOlderBytes = 5LL << 30;

// Writes `newest` at kOlderBytes into the log, which holds nothing before it.
bool WriteLogAfterAHole(const ChatClient& client, const std::string& newest) {
    const std::string path = (client.Folder() / kChatLogFile).string();
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER at;
    at.QuadPart = kOlderBytes;
    DWORD written = 0;
    const bool whole =
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
        WriteFile(file, newest.data(), static_cast<DWORD>(newest.size()), &written, nullptr) &&
        written == newest.size();
    CloseHandle(file);
    return whole;
}

TEST(LargeLogTest, CtrlJShowsTheNewestShareOfALogPastFourGiB) {
    ChatClient ann;
    std::string newest;
    for (int i = 1; i <= 2000; ++i) {
        newest += "12/21/2011 3:04:05 PM <Ann> record " + std::to_string(100000 + i) + "\r\n";
    }
    ASSERT_TRUE(WriteLogAfterAHole(ann, newest));

    const std::string greeting = ann.ChatText();
    ASSERT_TRUE(ann.PressHotKey('J'));
    ASSERT_TRUE(ann.WaitForChat("<Ann> record 102000\r\n")) << ann.Status();
    const std::string shown = ann.ChatText();
    ASSERT_TRUE(shown.starts_with(greeting + "[QUIPPETLOG.TXT holds ")) << shown.substr(0, 400);
    const std::size_t lines = shown.find("\r\n", greeting.size()) + 2;
    const std::string share = shown.substr(lines);
    ASSERT_TRUE(newest.ends_with(share)) << share.substr(0, 200);
    EXPECT_TRUE(share.starts_with("12/21/2011 ")) << "whole records only";
    EXPECT_EQ(shown.substr(greeting.size(), lines - greeting.size()),
              "[QUIPPETLOG.TXT holds " +
                  std::to_string(kOlderBytes + newest.size() - share.size()) +
                  " more characters of older chat, not shown here]\r\n");
}

}  // namespace
}  // namespace quippet::chat_test
