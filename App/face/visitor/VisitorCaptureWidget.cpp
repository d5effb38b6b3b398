#include "VisitorCaptureWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 225;
} // namespace

VisitorCaptureWidget::VisitorCaptureWidget(QWidget* parent) : QWidget(parent)
{
    resize(400, 400);
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(14);
    m_title = new QLabel(tr("Capture:"), this);
    m_title->setFixedSize(100, 20);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_title->setFont(m_font);
    m_picture = new QLabel(this);
    m_picture->setFixedSize(kWidth, kHeight);
    m_picture->setPixmap(QPixmap(QStringLiteral(":/vistor/match")).scaled(kWidth, kHeight));
    m_picture->setStyleSheet(QStringLiteral("border-style:solid;border-width:1px;border-color:#dce4eb;"));
    m_info = new QLabel(this);
    m_info->setFixedSize(250, 20);
    m_info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_info->setFont(m_font);
    m_info->setTextFormat(Qt::PlainText);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_title, 0, Qt::AlignCenter);
    m_layout->addWidget(m_picture, 0, Qt::AlignCenter);
    m_layout->addWidget(m_info, 0, Qt::AlignCenter);
}

void VisitorCaptureWidget::showCaptureFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QPixmap loaded(path);
    if (loaded.isNull())
        return;
    m_shown = loaded.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio);
    m_picture->setPixmap(m_shown);
}

void VisitorCaptureWidget::showCaptureData(const char* data, int size)
{
    if (!data || size <= 0)
        return;
    QPixmap loaded;
    if (!loaded.loadFromData(reinterpret_cast<const uchar*>(data), static_cast<uint>(size), "jpg"))
        return;
    m_shown = loaded.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio);
    m_picture->setPixmap(m_shown);
    m_picture->update();
}

void VisitorCaptureWidget::setCaptureInfo(const QString& time, const QString& type)
{
    m_info->setText(tr("Time:") + time + tr(" Type:") + type);
}
