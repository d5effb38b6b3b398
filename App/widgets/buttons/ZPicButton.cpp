#include "ZPicButton.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

ZPicButton::ZPicButton(QWidget* parent)
    : QPushButton(parent)
{
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setScaledContents(true);
    m_textLabel = new QLabel(this);
    m_textLabel->hide();
    arrange(m_textSide);
    setCursor(Qt::PointingHandCursor);
}

void ZPicButton::refreshPicture()
{
    QStringList candidates;
    const QString& n = m_baseName;
    switch (m_state) {
    case Hover:
        candidates = QStringList{n + "_hover.png", n + ".png", n};
        break;
    case Pressed:
        candidates = QStringList{n + "_press.png", n + "_hover.png", n + ".png", n};
        break;
    default:
        candidates = QStringList{n + ".png", n};
        break;
    }
    QPixmap picture;
    m_currentFile.clear();
    for (const QString& file : candidates) {
        if (!n.isEmpty() && picture.load(file)) {
            m_currentFile = file;
            break;
        }
    }
    if (!m_textVisible) {
        setFixedSize(picture.size());
        m_pictureLabel->setFixedSize(picture.size());
    }
    m_pictureLabel->setPixmap(picture);
}

void ZPicButton::dropLayout()
{
    if (QLayout* old = layout()) {
        while (QLayoutItem* item = old->takeAt(0))
            delete item;
        delete old;
    }
}

void ZPicButton::arrange(int side)
{
    dropLayout();
    m_textSide = side;
    const bool vertical = side == 32 || side == 64;
    auto* box = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addStretch();
    const bool textFirst = side == 1 || side == 32;
    auto addText = [&] {
        if (!m_textVisible)
            return;
        box->addWidget(m_textLabel, 0, Qt::AlignCenter);
    };
    if (textFirst) {
        addText();
        if (m_textVisible)
            box->addSpacing(2);
        box->addWidget(m_pictureLabel, 0, Qt::AlignCenter);
    } else {
        box->addWidget(m_pictureLabel, 0, Qt::AlignCenter);
        if (m_textVisible)
            box->addSpacing(2);
        addText();
    }
    box->addStretch();
}

void ZPicButton::setPicName(const QString& baseName)
{
    m_baseName = baseName;
    refreshPicture();
    arrange(m_textSide);
}

void ZPicButton::setTextLabelVisible(bool visible, const QString& styleSheet)
{
    m_textVisible = visible;
    if (visible) {
        m_textLabel->setStyleSheet(styleSheet);
        m_textLabel->setText(text());
        m_textLabel->show();
    } else {
        m_textLabel->hide();
    }
    arrange(m_textSide);
}

void ZPicButton::setTextPosition(int mode, int textAlignment, int pictureAlignment)
{
    dropLayout();
    if (mode == 1) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 0, 20, 0);
        if (m_textVisible) {
            row->addWidget(m_textLabel, 0, Qt::Alignment(textAlignment));
            row->addSpacing(2);
        }
        row->addWidget(m_pictureLabel, 0, Qt::Alignment(pictureAlignment));
        row->addStretch();
    } else if (mode == 2) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_pictureLabel, 0, Qt::Alignment(pictureAlignment));
        if (m_textVisible) {
            row->addSpacing(2);
            row->addWidget(m_textLabel, 0, Qt::Alignment(textAlignment));
        }
        row->addStretch();
    }
}

void ZPicButton::enterEvent(QEvent*)
{
    m_state = Hover;
    refreshPicture();
    emit signalShowMessage(QString());
}

void ZPicButton::leaveEvent(QEvent*)
{
    m_state = Normal;
    refreshPicture();
    emit signalShowMessage(QString());
}

void ZPicButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_state = Pressed;
    refreshPicture();
    emit signalPress(true);
}

void ZPicButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && rect().contains(event->pos())) {
        emit clicked(false);
        refreshPicture();
        m_pressed = false;
        emit signalPress(false);
    }
    // The push button's own release handling would report a second click.
    QWidget::mouseReleaseEvent(event);
}

void ZPicButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        QWidget::keyPressEvent(event);
}

void ZPicButton::paintEvent(QPaintEvent*)
{
}
