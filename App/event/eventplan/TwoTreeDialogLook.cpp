/*
 * Paints the shared backdrop of a dialog in theme colours, then a thin half-transparent frame
 * round each given panel.
 */
#include "TwoTreeDialogLook.h"

#include "Theme.h"

#include <QPainter>
#include <QWidget>

void paintTwoTreeDialog(QPainter& painter, const QWidget* dialog, const QList<QWidget*>& panels)
{
    const int w = dialog->width();
    const int h = dialog->height();
    painter.fillRect(QRect(5, 5, w - 10, 33), Theme::instance()->labelBgColor());
    painter.fillRect(QRect(5, 39, w - 10, h - 44), Theme::instance()->contentColor());
    painter.setPen(Theme::instance()->labelBgColor());
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(4, 4, w - 8, h - 8);
    painter.setPen(QColor(128, 128, 128, 127));
    for (const QWidget* panel : panels) {
        // The frame lies one pixel outside the panel on all sides, so the panel doesn't cover it.
        painter.drawRect(panel->geometry().adjusted(-1, -1, 0, 0));
    }
}
