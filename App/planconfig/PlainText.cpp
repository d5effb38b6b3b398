#include "PlainText.h"

#include <QLabel>

namespace planconfig {

QString plainToolTip(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void setPlainLabel(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setToolTip(plainToolTip(text));
}

} // namespace planconfig
