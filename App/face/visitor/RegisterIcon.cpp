#include "RegisterIcon.h"

#include <QLabel>
#include <QVBoxLayout>

RegisterIcon::RegisterIcon(const QString& time, const QString& picturePath, QWidget* parent) : QWidget(parent)
{
    setFixedSize(210, 185);
    m_time = new QLabel(tr("Time:") + time, this);
    m_time->setFixedSize(200, 20);
    m_time->setTextFormat(Qt::PlainText);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(200, 150);
    if (!picturePath.isEmpty())
        setPicture(QPixmap(picturePath));
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(5);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->addWidget(m_time);
    m_layout->addWidget(m_picture);
}

void RegisterIcon::setPicture(const QPixmap& picture)
{
    if (!picture.isNull())
        m_picture->setPixmap(picture.scaled(200, 150, Qt::IgnoreAspectRatio));
}

void RegisterIcon::setTime(const QString& text)
{
    m_time->setText(tr("Time") + text);
}

QString RegisterIcon::timeText() const
{
    return m_time->text();
}

bool RegisterIcon::hasPicture() const
{
    return !m_picture->pixmap(Qt::ReturnByValue).isNull();
}
