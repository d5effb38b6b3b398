#include "LayoutLabel.h"

#include "CCommon.h"
#include "EventPlanManage.h"
#include "Theme.h"
#include "alarm/EventDBInfo.h"
#include "common/AlarmPicture.h"
#include "common/EventTexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <cstring>

LayoutLabel::LayoutLabel(QWidget* parent) : QLabel(parent)
{
}

void LayoutLabel::setEventInfo(const EventDBInfo& record)
{
    m_timeText = QString::fromUtf8(record.alarmtime);
    m_channelText = EventTexts::channelText(record);
    setToolTip(m_channelText);
    m_hasRegions = false;
    m_regions.fill(0);
    const QString trusted = AlarmPicture::trusted(record.picture);
    if (!trusted.isEmpty() && m_image.load(trusted)) {
        m_picturePath = trusted;
        // The library fills the block before it returns; a failure leaves it zeroed.
        if (CCommon::GetInstance()->DownloadEventPicture(trusted, m_regions.data(), kRegionCount, 0) >= 0)
            m_hasRegions = true;
    } else {
        m_picturePath = QString::fromLatin1(AlarmPicture::kPlaceholder);
        m_image.load(m_picturePath);
    }
    m_typeText = EventPlanManage::getInstance()->getEventTypeName(record.alarmsubtype);
    update();
}

#ifdef ORVANE_TEST_HOOKS
void LayoutLabel::setRegionBlock(const QByteArray& block)
{
    m_regions.fill(0);
    std::memcpy(m_regions.data(), block.constData(), qMin<size_t>(m_regions.size(), size_t(block.size())));
    m_hasRegions = true;
    update();
}
#endif

int32_t LayoutLabel::word(int region, int index) const
{
    return qFromLittleEndian<qint32>(m_regions.data() + region * kRegionBytes + index * 4);
}

QPolygon LayoutLabel::regionPolygon(int region) const
{
    QPolygon polygon;
    if (!m_hasRegions || region < 0 || region >= kRegionCount)
        return polygon;
    // The count comes from the device: only the eight points the block holds are read, and
    // the scaling runs in 64 bits so that no coordinate overflows.
    const int count = qBound(0, word(region, 4), 8);
    for (int i = 0; i < count; ++i) {
        const int64_t x = word(region, 5 + 2 * i);
        const int64_t y = word(region, 6 + 2 * i);
        polygon << QPoint(static_cast<int>(int64_t(width()) * x / 8192), static_cast<int>(int64_t(height()) * y / 8192));
    }
    return polygon;
}

void LayoutLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (!m_image.isNull())
        painter.drawImage(rect(), m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        painter.fillRect(rect(), Qt::black);
    if (m_hasRegions && qBound(0, word(0, 4), 8) > 0) {
        for (int region = 0; region < kRegionCount; ++region) {
            const QPolygon polygon = regionPolygon(region);
            if (polygon.isEmpty())
                continue;
            painter.setPen(QColor(qBound(0, word(region, 0), 255), qBound(0, word(region, 1), 255),
                                  qBound(0, word(region, 2), 255), 255));
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
    }
    const QFontMetrics fm(font());
    const int fh = fm.height();
    const int aw = fm.averageCharWidth();
    const int base = rect().bottom() - fh / 2;
    painter.setPen(QColor(QStringLiteral("#ffffff")));
    painter.drawText(rect().left() + 4, base, m_timeText + QStringLiteral("  "));
    painter.setPen(Theme::instance()->selectedColor());
    const QRect channelBox(rect().right() - 4 - 20 * aw, base - 3 * fh / 4, 20 * aw, fh);
    painter.drawText(channelBox, Qt::AlignRight, fm.elidedText(m_channelText, Qt::ElideRight, 20 * aw));
    QFont big = font();
    big.setPixelSize(20);
    painter.setFont(big);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_typeText);
}
