// Encodings of a message: base64 bodies in 76-character lines, header texts as RFC 2047
// encoded words, header lines that can never carry a line break from the caller's text.
#pragma once

#include <QByteArray>
#include <QString>

namespace mime {

// Base64 of data in lines of at most 76 characters, each ended by CRLF.
QByteArray Base64Lines(const QByteArray& data);
// A header text: printable ASCII stays as it is; anything else (non-ASCII, control characters,
// an existing "=?") becomes UTF-8 encoded words, folded so that no word passes 75 characters.
QByteArray HeaderText(const QString& text);
// A display name for an address header: quoted ASCII or encoded words.
QByteArray DisplayName(const QString& name);
// A file name parameter value: quoted ASCII or encoded words inside the quotes.
QByteArray FileNameParameter(const QString& name);
// A boundary that does not occur in base64 or in the header texts.
QByteArray NewBoundary();

}  // namespace mime
