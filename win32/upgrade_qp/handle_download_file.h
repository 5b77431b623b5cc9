#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "upgrade/upgrade_front_end.h"

namespace quippet::win32 {

// The download file on one handle with read, write and delete access, shared
// with others for reading only: nobody else can change, rename or delete it
// while it is checked, and it is installed by renaming that very handle.
std::unique_ptr<DownloadFile> CreateHandleDownloadFile(const std::string& path,
                                                       StepResult& failure);

}  // namespace quippet::win32
