#include "CPicLabel.h"

#include "PictureLoad.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

CPicLabel::CPicLabel(QWidget* parent, const QString& userValue)
    : QWidget(parent)
    , m_user(userValue)
{
    m_caption = new QLabel(this);
    m_caption->hide();
    // Captions carry device and person texts: shown as they are, never as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setStyleSheet(QStringLiteral("background-color:#f1f8fb;border:none;"));
    m_layout = new QVBoxLayout(this);
    m_layout->addStretch();
    m_layout->addWidget(m_caption);
}

void CPicLabel::setPicture(const QString& path)
{
    m_path = path;
    m_image = orvane::loadPictureOrPlaceholder(path);
    update();
}

void CPicLabel::setCaption(const QString& caption)
{
    const QString text = caption.trimmed();
    if (text.isEmpty())
        return;
    m_caption->setText(text);
    m_caption->show();
    update();
}

void CPicLabel::setCaptionFont(const QFont& font)
{
    m_caption->setFont(font);
}

void CPicLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_user);
    else if (event->button() == Qt::RightButton)
        emit rightClicked(m_user, m_userExpand);
}

void CPicLabel::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QSize area = size();
    if (m_caption->isVisible())
        area.rheight() -= m_caption->height() + 5;
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const QImage scaled = m_image.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.drawImage((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2, scaled);
}
