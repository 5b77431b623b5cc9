/*
 * Translates font descriptions to and from the structure GDI and the font dialog use; the numbers
 * pass unchanged, and only the face name is converted and may be shortened.
 */
#include "log_font.h"

#include <algorithm>
#include <string>

#include "win32/common/utf16_text.h"

namespace quippet::win32 {

LOGFONTW ToLogFont(const FontSpec& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.height;
    logFont.lfWidth = font.width;
    logFont.lfEscapement = font.escapement;
    logFont.lfOrientation = font.orientation;
    logFont.lfWeight = font.weight;
    logFont.lfItalic = font.italic;
    logFont.lfUnderline = font.underline;
    logFont.lfStrikeOut = font.strikeOut;
    logFont.lfCharSet = font.charSet;
    logFont.lfOutPrecision = font.outPrecision;
    logFont.lfClipPrecision = font.clipPrecision;
    logFont.lfQuality = font.quality;
    logFont.lfPitchAndFamily = font.pitchAndFamily;
    // LF_FACESIZE is 32, so at most 31 UTF-16 units are kept: a name of 40 loses its last 9. The
    // copy then fits the array, and the zero left by the initialisation ends the name.
    const std::wstring face = Utf16(font.Face()).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), logFont.lfFaceName);
    return logFont;
}

// Overwrites font in place. A face name that ToLogFont shortened comes back short.
void FromLogFont(const LOGFONTW& logFont, FontSpec& font) {
    font.height = logFont.lfHeight;
    font.width = logFont.lfWidth;
    font.escapement = logFont.lfEscapement;
    font.orientation = logFont.lfOrientation;
    font.weight = logFont.lfWeight;
    font.italic = logFont.lfItalic;
    font.underline = logFont.lfUnderline;
    font.strikeOut = logFont.lfStrikeOut;
    font.charSet = logFont.lfCharSet;
    font.outPrecision = logFont.lfOutPrecision;
    font.clipPrecision = logFont.lfClipPrecision;
    font.quality = logFont.lfQuality;
    font.pitchAndFamily = logFont.lfPitchAndFamily;
    font.SetFace(Utf8(logFont.lfFaceName));
}

}  // namespace quippet::win32
