#include "smallinput/Label.h"

#include <QPainter>

Label::Label(const QString& text, QWidget* parent)
    : QLabel(parent)
    , m_text(text)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedHeight(20);
    setStyleSheet(QStringLiteral("color:#373738;background-color:#c0e7ff;border-style:solid;"
                                 "border-left-width:2px;border-left-color:#0682ec;"));
    setFixedWidth(fontMetrics().horizontalAdvance(m_text) + 10);
}

void Label::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(3, 0, 3, height());
    painter.setPen(QColor(55, 55, 56));
    painter.setFont(font());
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    painter.drawText((width() - textWidth) / 2, height() / 2 + 4, m_text);
}
