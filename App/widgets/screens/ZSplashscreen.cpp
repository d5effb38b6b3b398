#include "ZSplashscreen.h"

#include "Theme.h"

#include <QPainter>

ZSplashscreen::ZSplashscreen(const QPixmap& picture)
    : QSplashScreen(picture)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ZSplashscreen::setProgress(int value)
{
    if (value < 0 || value > 100)
        return;
    m_progress = value;
    repaint();
}

void ZSplashscreen::drawContents(QPainter* painter)
{
    QSplashScreen::drawContents(painter);
    if (m_progress == 0)
        return;
    Theme* theme = Theme::instance();
    const int length = static_cast<int>(m_progress * 2.96);
    painter->drawPixmap(QRect(65, 150, 10, 9), theme->progressBarLeft(), QRect(0, 0, 10, 8));
    painter->drawPixmap(QRect(75, 150, length, 9), theme->progressBarCenter(), QRect(0, 0, 6, 9));
    if (length == 296)
        painter->drawPixmap(QRect(373, 150, 10, 9), theme->progressBarRight(), QRect(0, 0, 10, 8));
}
