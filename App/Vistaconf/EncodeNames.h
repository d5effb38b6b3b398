// The texts of the encoding page's lists: resolution names of the record format, the classic
// and the stream-table codec names, and the size texts of the stream-table format with their
// inverse.
#pragma once

#include <QString>

namespace vistaconf {

// The list name of resolution index 0..31; standard 0 is PAL, any other NTSC; extra: the
// extra stream's list (indices 21 and 22 differ). Empty for an index outside the table.
QString resolutionName(int index, int standard, bool extra);
// The classic codec of a codec-mask bit; empty for bits that offer nothing.
QString classicCodecName(int bit);
// The stream-table codec name.
QString codecName(int codec);
// The stream-table size text: a named size, else "width*height".
QString resolutionText(int width, int height);
// The inverse of resolutionText: a named size, else "width*height" split at its first "*"
// (a part that is not a number gives 0); a text without "*" leaves both values unchanged.
void parseResolutionText(const QString& text, int* width, int* height);

} // namespace vistaconf
