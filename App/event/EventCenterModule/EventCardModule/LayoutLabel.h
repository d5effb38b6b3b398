#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

#include <array>
#include <cstdint>

struct EventDBInfo;

// The picture area of an event card: the alarm picture scaled to the label with the
// device's overlay regions, the alarm time, the channel and the event type drawn over it.
class LayoutLabel : public QLabel
{
    Q_OBJECT

public:
    // Two overlay regions of 84 bytes: colour, one unused word, point count, eight points
    // in 1/8192 of the label's width and height.
    static constexpr int kRegionBytes = 84;
    static constexpr int kRegionCount = 2;

    explicit LayoutLabel(QWidget* parent = nullptr);

    void setEventInfo(const EventDBInfo& record);

    QString picturePath() const { return m_picturePath; }
    QString channelText() const { return m_channelText; }
    QString typeText() const { return m_typeText; }
    bool hasRegions() const { return m_hasRegions; }
    // The polygon of one region in label coordinates (empty when the region has no points).
    QPolygon regionPolygon(int index) const;
#ifdef ORVANE_TEST_HOOKS
    // Test hook: replaces the region block as the library would fill it.
    void setRegionBlock(const QByteArray& block);
#endif

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t word(int region, int index) const;

    QString m_picturePath;
    QString m_typeText;
    QString m_timeText;
    QString m_channelText;
    QImage m_image;
    std::array<uint8_t, kRegionBytes * kRegionCount> m_regions{};
    bool m_hasRegions = false;
};
