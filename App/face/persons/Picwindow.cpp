#include "Picwindow.h"

#include "FacePhotoStore.h"

#include <QPainter>
#include <QPushButton>

Picwindow::Picwindow(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(160, 200);
    m_close = new QPushButton(QStringLiteral("X"), this);
    m_close->setFixedSize(15, 15);
    m_close->move(140, 15);
    m_close->setStyleSheet(QStringLiteral("QPushButton::hover{ background:rgb(217,43,43); }"));
    connect(m_close, &QPushButton::clicked, this, &Picwindow::close);
}

void Picwindow::loadPhoto(const QString& storedPath)
{
    const QString path = FacePhotoStore::shownPath(storedPath);
    m_photo = path.isEmpty() ? QPixmap() : QPixmap(path);
    update();
}

void Picwindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_photo.isNull())
        painter.drawPixmap(QRect(0, 0, width() - 1, height() - 1), m_photo);
    painter.setPen(QColor(7, 130, 237));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
