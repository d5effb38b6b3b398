#include "PersonPageBackground.h"

#include "Theme.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

void PersonPageBackground::paint(QPainter& painter, QWidget* page, bool standalone)
{
    const QColor grey(QStringLiteral("#dde0e0"));
    const int w = page->width();
    const int h = page->height();
    painter.fillRect(0, 0, w, h, grey);
    painter.fillRect(5, 5, w - 10, h - 10, Qt::white);
    if (standalone)
        painter.fillRect(0, 40, w, 5, grey);
}

void PersonPageBackground::paintTitleBand(QWidget* page, bool standalone)
{
    if (!standalone || !Theme::instance()->isDefaultSkin())
        return;
    QPainter painter(page);
    painter.fillRect(0, 0, page->width(), 40, QColor(7, 130, 237));
}
