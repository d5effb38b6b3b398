/*
 * Measures encoded bytes rather than characters: with a limit of 4, "éé" passes and "ééa" is
 * Invalid.
 */
#include "Utf8ByteLimit.h"

Utf8ByteLimit::Utf8ByteLimit(int maxBytes, QObject* parent) : QValidator(parent), m_maxBytes(maxBytes) {}

QValidator::State Utf8ByteLimit::validate(QString& input, int&) const
{
    return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
}
