// The Win32 headers the front end uses. FrontEnd has methods named like some
// of the ANSI/Unicode switch macros (MessageBox, ChooseFont, ...); the macros
// are dropped here so that those names mean the same in every translation
// unit. Win32 functions are called by their explicit ...A names instead.
#pragma once

#include <winsock2.h>

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <richedit.h>
#include <shellapi.h>

#undef ChooseFont
#undef DeleteFile
#undef MessageBox
#undef PlaySound
#undef ReplaceFile
