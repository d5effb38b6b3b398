#pragma once

#include <QValidator>

// Keeps a line edit's text within the UTF-8 bytes of the field that stores it: an edit that
// would go beyond (a typed character, a paste) is refused whole, so what the operator sees
// is what is stored and no character is ever split.
class Utf8ByteLimit : public QValidator
{
    Q_OBJECT

public:
    Utf8ByteLimit(int maxBytes, QObject* parent);

    State validate(QString& input, int& pos) const override;
    int maxBytes() const { return m_maxBytes; }

private:
    int m_maxBytes;
};
