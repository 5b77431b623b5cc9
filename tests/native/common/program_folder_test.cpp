/*
 * Checks ProgramFolder against a table of command lines, each paired with the folder expected,
 * trailing backslash included.
 */
#include "common/program_folder.h"

#include <gtest/gtest.h>

namespace quippet {
namespace {

struct FolderCase {
    const char* commandLine;
    const char* folder;
};

class ProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderTest, IsTheFirstTokenUpToItsLastBackslash) {
    EXPECT_EQ(ProgramFolder(GetParam().commandLine), GetParam().folder);
}

// Quotes let a path hold blanks: "C:\My Apps\q.exe" in quotes gives C:\My Apps\. A bare path ends
// at the first blank, so C:\other\file after it is ignored. A missing closing quote is tolerated,
// and a name without a backslash gives an empty folder.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramFolderTest,
    ::testing::Values(FolderCase{"\"C:\\Program Files\\quippet\\quippet.exe\"",
                                 "C:\\Program Files\\quippet\\"},
                      FolderCase{"\"C:\\My Apps\\q.exe\" extra words", "C:\\My Apps\\"},
                      FolderCase{"C:\\apps\\quippet.exe", "C:\\apps\\"},
                      FolderCase{"C:\\apps\\quippet.exe C:\\other\\file", "C:\\apps\\"},
                      FolderCase{"   C:\\apps\\quippet.exe", "C:\\apps\\"},
                      FolderCase{"quippet.exe", ""}, FolderCase{"\"quippet.exe\"", ""},
                      FolderCase{"", ""},
                      FolderCase{"\"C:\\unterminated\\quote.exe", "C:\\unterminated\\"}));

}  // namespace
}  // namespace quippet
