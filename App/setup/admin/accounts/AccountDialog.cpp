#include "AccountDialog.h"
#include "frames/WindowDrag.h"

#include "Theme.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

AccountDialog::AccountDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_shadow(QStringLiteral(":/background/shadow"))
{
    WindowDrag::install(this);
    // Opaque, with the shadow painted over the back colour: a see-through window shows its
    // soft shadow pixels as a thick black frame where the X server runs no compositor.
    setModal(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{ background:transparent; color:white; font-size:12px; }"));
    // As high as the title band, so that its centred text sits in the band's middle.
    m_titleLabel->setFixedSize(200, 30);
    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton{ border:none;background:transparent;image:url(:/sysButton/close); }"
                       "QPushButton:hover{ image:url(:/sysButton/close_hover); }"
                       "QPushButton:pressed{ image:url(:/sysButton/close_pressed); }"));
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
}

void AccountDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    Theme* theme = Theme::instance();
    painter.fillRect(rect(), theme->backColor());
    if (!m_shadow.isNull()) {
        // Corners and edges of the shadow picture, 5 pixels wide, stretched along the sides.
        const int pw = m_shadow.width();
        const int ph = m_shadow.height();
        painter.drawPixmap(QRect(0, 0, 5, 5), m_shadow, QRect(0, 0, 5, 5));
        painter.drawPixmap(QRect(w - 5, 0, 5, 5), m_shadow, QRect(pw - 5, 0, 5, 5));
        painter.drawPixmap(QRect(0, h - 5, 5, 5), m_shadow, QRect(0, ph - 5, 5, 5));
        painter.drawPixmap(QRect(w - 5, h - 5, 5, 5), m_shadow, QRect(pw - 5, ph - 5, 5, 5));
        painter.drawPixmap(QRect(5, 0, w - 10, 5), m_shadow, QRect(5, 0, pw - 10, 5));
        painter.drawPixmap(QRect(5, h - 5, w - 10, 5), m_shadow, QRect(5, ph - 5, pw - 10, 5));
        painter.drawPixmap(QRect(0, 5, 5, h - 10), m_shadow, QRect(0, 5, 5, ph - 10));
        painter.drawPixmap(QRect(w - 5, 5, 5, h - 10), m_shadow, QRect(pw - 5, 5, 5, ph - 10));
    }
    painter.fillRect(QRect(5, 5, w - 10, h - 10), theme->backColor());
    painter.fillRect(QRect(5, 5, w - 10, 30), theme->labelBgColor());
}

void AccountDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_titleLabel->move((width() - m_titleLabel->width()) / 2, 5);
    // Inside the title band, at its right end, where it can always be reached.
    m_closeButton->move(width() - 5 - 6 - m_closeButton->width(), 10);
    m_closeButton->raise();
}
