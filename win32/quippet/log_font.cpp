/*
 * Converts a font description between the program's own record and the Windows structure, in both
 * directions and without changing any number. The face name is a fixed-size array on both sides,
 * and each direction forces its last byte to zero.
 */
#include "win32/quippet/log_font.h"

#include <algorithm>

namespace quippet::win32 {

// The copies below run over a whole array without checking the target's length, so a size change
// on one side has to stop the build.
static_assert(sizeof(LOGFONTA{}.lfFaceName) == sizeof(FontSpec{}.faceName));

LOGFONTA ToLogFont(const FontSpec& font) {
    LOGFONTA logFont{};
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
    std::copy(font.faceName.begin(), font.faceName.end(), logFont.lfFaceName);
    // A name filling all 32 bytes is cut to 31 characters, so that Windows always finds its end.
    logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return logFont;
}

void FromLogFont(const LOGFONTA& logFont, FontSpec& font) {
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
    std::copy(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), font.faceName.begin());
    font.faceName.back() = '\0';
}

}  // namespace quippet::win32
