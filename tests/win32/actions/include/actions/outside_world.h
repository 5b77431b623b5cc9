// What the client reaches outside its window, set up inside the test's own
// Wine session so that every start and every address is caught: the recorder
// program and its log, the http/https/mailto handlers, Notepad in its system
// place, a printer that pipes its jobs into a file; and the pointer actions a
// user makes on a pane's text.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "driver/client.h"
#include "driver/test_folder.h"
#include "driver/window.h"

namespace quippet::driver {

inline constexpr std::string_view kRecorderProgram = "action_recorder.exe";

// The recorder's log in `folder`; programs started from now on append to it.
class RecorderLog {
public:
    explicit RecorderLog(const TestFolder& folder);
    // One entry per start: "<command line>|<working folder>".
    std::vector<std::string> Entries() const;
    // Waits until there are at least `count` entries.
    bool WaitForEntries(std::size_t count) const;

private:
    std::filesystem::path path_;
};

// Makes the recorder in `folder` the program registered for http, https and
// mailto addresses.
void RegisterRecorderForSchemes(const std::filesystem::path& recorder);

// Puts the recorder where the system keeps Notepad and has it run instead of
// Wine's own.
void ReplaceSystemNotepad(const std::filesystem::path& recorder);

// Installs a PostScript printer as the default one, whose jobs are appended to
// the file `spool` (a path of this folder).
void InstallPipePrinter(const std::filesystem::path& spool);

struct PrintedLine {
    int page = 0;  // from 1, counted across the jobs
    int top = 0;   // where the text starts on the page, in printer dots
    std::string text;
};

// The text lines that Wine's PostScript driver drew in `postScript`, in the
// order drawn, as UTF-8. A line drawn empty leaves no trace.
std::vector<PrintedLine> PrintedLines(std::string_view postScript);

// Clicks (twice, when `twice`) with the left button on the character at
// `position` of a rich-edit pane.
bool ClickAtCharacter(const Window& pane, int position, bool twice = false);

}  // namespace quippet::driver
