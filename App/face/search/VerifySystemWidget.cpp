#include "VerifySystemWidget.h"

#include "FaceHistorySearch.h"

#include <QPainter>

VerifySystemWidget::VerifySystemWidget(QWidget* parent)
    : FacePageFrame(QStringLiteral(":/toolWidget/yuan_verify"), tr("Profile"), parent)
{
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    m_body = new FaceHistorySearch(this);
    setBody(m_body);
}

void VerifySystemWidget::paintBackground(QPainter& painter)
{
    painter.fillRect(rect(), QColor(QStringLiteral("#dde0e0")));
    painter.fillRect(QRect(5, 5, width() - 10, height() - 10), Qt::white);
}
