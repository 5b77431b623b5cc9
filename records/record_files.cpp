/*
 * Builds the text of log records and of a new log's heading, and the bytes of a scratch file.
 */
#include "records/record_files.h"

namespace quippet {

std::string LogRecord(std::string_view date, std::string_view time, std::string_view block) {
    std::string record(date);
    return record.append(" ").append(time).append(" ").append(block).append("\r\n");
}

std::string NewLogText(std::string_view date, std::string_view time) {
    std::string text("New QUIPPETLOG File Started on ");
    return text.append(date).append(" at ").append(time).append("\r\n\r\n");
}

std::string ScratchFileBytes(const CodePage& codePage, std::string_view text) {
    // Text the code page cannot hold stays UTF-8, marked by a byte order mark in front.
    return codePage.FromUtf8(text).value_or("\xEF\xBB\xBF" + std::string(text));
}

}  // namespace quippet
