#pragma once

#include <QString>

// The rules for account texts: which characters names and passwords may not hold, and the
// byte limits of the stored name and remark fields.
namespace AccountText {

constexpr int kNameBytes = 31;
constexpr int kMarkBytes = 63;

// True when the text holds one of the characters refused in names and passwords
// (' : ; " \ / * ? < > | ! @ # $ % ^ & ( )).
bool hasForbidden(const QString& text);

// The text as its field stores it: at most maxBytes of UTF-8, cut at a character boundary.
QString cut(const QString& text, int maxBytes);

} // namespace AccountText
