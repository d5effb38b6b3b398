#pragma once

#include <QString>
#include <QVector>

// Dotted IPv4 texts as the search pages compare them: every character that is neither a
// digit nor a dot is dropped first.
namespace ipv4text {

// The cleaned text.
QString cleaned(const QString& text);
// The four octets of the cleaned text; empty unless there are exactly four parts.
QVector<int> octets(const QString& text);
// A strict weak order: addresses by their octets, other texts after them by their text.
bool lessThan(const QString& a, const QString& b);
// Whether every octet of the address lies between the bounds' octets (either order).
bool insideSegment(const QString& address, const QVector<int>& begin, const QVector<int>& end);
// The whole-text match of a dotted IPv4 address.
bool isDottedAddress(const QString& text);

} // namespace ipv4text
