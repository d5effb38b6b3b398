/*
 * Builds one address editor from four small line edits laid over an outer line edit that supplies
 * the frame. The outer edit's own text plays no part: text() joins the four fields and setText()
 * spreads a dotted text over them. The fields get their places during painting.
 */
#include "CIPLineEdit.h"

#include <QEvent>
#include <QPainter>
#include <QRegExpValidator>

namespace vistaconf {

COneIPLineEdit::COneIPLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setMaxLength(3);
    setValidator(new QRegExpValidator(QRegExp("(2[0-5]{2}|2[0-4][0-9]|1?[0-9]{1,2})"), this));
    setStyleSheet("QLineEdit{border-width:0;border-style:outset}");
    setFrame(false);
}

CIPLineEdit::CIPLineEdit(QWidget* parent) : QLineEdit(parent)
{
    for (auto& field : fields_)
        field = new COneIPLineEdit(this);
}

QString CIPLineEdit::text() const
{
    return fields_[0]->text() + "." + fields_[1]->text() + "." + fields_[2]->text() + "." + fields_[3]->text();
}

bool CIPLineEdit::setText(const QString& text)
{
    if (!text.contains('.'))
        return false;
    const QStringList parts = text.split('.');
    // Missing parts clear their fields: "10.1" empties the last two. Surplus parts stay together
    // in the last one, so "1.2.3.4.5" hands it "4.5".
    for (int i = 0; i < 4; ++i) {
        QString part;
        if (i < 3)
            part = i < parts.size() ? parts[i] : QString();
        else
            part = parts.size() > 3 ? parts.mid(3).join('.') : QString();
        fields_[i]->setText(part);
    }
    return true;
}

void CIPLineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        for (auto* field : fields_)
            field->setEnabled(isEnabled());
    QLineEdit::changeEvent(event);
}

void CIPLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // At width 125 a segment is 30 wide: the fields start at x = 1, 32, 63 and 94, with dots at
    // 31, 62 and 93.
    const int segment = (width() - 5) / 4;
    QPainter painter(this);
    painter.setPen(Qt::black);
    for (int i = 0; i < 4; ++i) {
        fields_[i]->setGeometry(1 + i * (segment + 1), 1, segment, height() - 2);
        if (i < 3)
            painter.drawPoint(1 + i * (segment + 1) + segment, height() / 2);
    }
}

} // namespace vistaconf
