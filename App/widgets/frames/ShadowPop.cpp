/*
 * A frameless dialog that paints its own body and title strip, with an optional shadow around
 * them. The shadow flag is fixed at construction and shifts the painted parts inwards by 5 pixels
 * to make room for the border. Label and close button are placed by hand, without a layout, so
 * each resize has to move them again.
 */
#include "ShadowPop.h"

#include "picturebuttons/PushButton.h"
#include "resources/CoreResources.h"

#include <QLabel>
#include <QPainter>

ShadowPop::ShadowPop(QWidget* parent, bool shadow)
    : QDialog(parent)
    , m_shadow(shadow)
    , m_bodyColor(QStringLiteral("#EBF6FB"))
    , m_titleStripColor(Qt::black)
{
    orvane::ensureCoreResources();
    m_shadowPicture.load(QStringLiteral(":/resourceManage/addpage"));
    m_titleLabel = new QLabel(this);
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    // Lets the window behind show through the transparent parts of the shadow; it is set before
    // the window is first shown.
    if (m_shadow)
        setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("font-size:15px;background-color:transparent;color:#ffffff;"));
    m_titleLabel->setFixedHeight(36);
    // A click only emits signalClose; the dialog stays open until whoever receives the signal
    // closes it.
    connect(m_closeButton, &QPushButton::clicked, this, &ShadowPop::signalClose);
}

void ShadowPop::setTitle(const QString& title)
{
    m_titleLabel->setFixedWidth(width() - 60);
    m_titleLabel->setText(title);
    m_titleLabel->move(width() / 2 - m_titleLabel->width() / 2, 7);
}

void ShadowPop::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The 60 pixels left over keep the centred title clear of the close button: at width 400 the
    // label runs from 30 to 370 and the button starts at 355, over the label's empty end unless
    // the title is long.
    m_titleLabel->setFixedWidth(width() - 60);
    m_titleLabel->move(width() / 2 - m_titleLabel->width() / 2, m_shadow ? 7 : 2);
    m_closeButton->move(width() - 45, 10);
}

void ShadowPop::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (m_shadow) {
        struct Piece { QRect target; QRect source; };
        // The source rectangles are pixel positions in this one picture, reaching to 683 by 361.
        // Another picture would need new numbers here, as nothing is derived from its size.
        const Piece pieces[] = {
            {{5, h - 5, w - 10, 5}, {5, 355, 673, 5}},   // bottom edge
            {{5, 0, w - 10, 5}, {5, 0, 673, 5}},         // top edge
            {{0, 5, 5, h - 10}, {0, 5, 5, 351}},         // left edge
            {{w - 5, 5, 5, h - 10}, {677, 5, 5, 351}},   // right edge
            {{w - 5, 0, 5, 5}, {678, 0, 5, 5}},          // top-right corner
            {{0, 0, 5, 5}, {0, 0, 5, 5}},                // top-left corner
            {{0, h - 5, 5, 5}, {0, 356, 5, 5}},          // bottom-left corner
            {{w - 5, h - 5, 5, 5}, {678, 356, 5, 5}},    // bottom-right corner
        };
        for (const Piece& p : pieces)
            painter.drawPixmap(p.target, m_shadowPicture, p.source);
    }
    painter.setPen(m_bodyColor);
    painter.setBrush(m_bodyColor);
    painter.drawRect(m_shadow ? QRect(5, 5, w - 10, h - 10) : QRect(0, 0, w, h));
    // The strip goes on after the body, which would otherwise cover it. The title label has a
    // transparent background, so the strip is what shows behind its white text.
    painter.setPen(m_titleStripColor);
    painter.setBrush(m_titleStripColor);
    painter.drawRect(m_shadow ? QRect(5, 5, w - 10, 46) : QRect(0, 0, w, 46));
}
