#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "upgrade/upgrade_front_end.h"

namespace quippet::win32 {

// The download file on one handle with read, write and delete access, marked
// for deletion from its creation until it is installed: nobody else can open,
// change or rename it while it is checked, it is installed by renaming that
// very handle, and a copy not installed is gone once the handle closes.
std::unique_ptr<DownloadFile> CreateHandleDownloadFile(const std::string& path,
                                                       StepResult& failure);

}  // namespace quippet::win32
