// The Win32 headers the front end uses. Win32 functions are called by their
// explicit wide ...W names, with UTF-16 text (win32/common/utf16_text.h).
#pragma once

#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <richedit.h>
#include <shellapi.h>
