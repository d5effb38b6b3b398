#pragma once
// The text codecs of the terminal protocol: base64 of face pictures (lines of 76 characters,
// each ended by CR LF), the escape of form and query values, and the strict decoding of
// pictures pushed inline.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mirel {

std::string EncodeFacePicture(const unsigned char* data, size_t length);

// Escapes "/", "+", " ", "?", "&", "=", "#", "%", control bytes and bytes above 0x7E as
// %XX, so a value stays one field whatever it holds. With keepLineBreaks, CR and LF pass
// unchanged (the line breaks of an encoded picture).
std::string EscapeValue(const std::string& value, bool keepLineBreaks = false);

// Decodes standard base64, skipping CR and LF. False (and `out` empty) for any other
// character outside the alphabet, a length that is not a multiple of 4, or padding anywhere
// but at the end. The result never holds more than 3/4 of the text's length.
bool DecodePicture(const std::string& text, std::vector<unsigned char>* out);

}  // namespace mirel
