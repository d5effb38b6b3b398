/*
 * Converts between times of day and pixel positions, and works out the zoom widths and ruler ticks
 * that go with them. Ruler and bars line up only while both are given the same width and division
 * count, which ZoomState supplies from one level. Call its reset before the first step, since the
 * width starts at 0 and growth multiplies it.
 */
#include "TimeScale.h"

#include <cmath>

namespace timescale {

double timeToX(const QTime& time, double width)
{
    if (!time.isValid())
        return 0.0;
    return secondsToX(time.hour() * 3600 + time.minute() * 60 + time.second(), width);
}

double secondsToX(int secondsOfDay, double width)
{
    return static_cast<double>(secondsOfDay) * width / kSecondsPerDay;
}

int secondsAt(double x, double width)
{
    if (width <= 0.0 || x < 0.0)
        return -1;
    // At width 1000, x = 7 gives 604.8, so second 604, which timeAt turns into 00:10:04.
    const int s = static_cast<int>(std::floor(x / (width / kSecondsPerDay)));
    return s >= kSecondsPerDay ? -1 : s;
}

QTime timeAt(double x, double width)
{
    const int s = secondsAt(x, width);
    return s < 0 ? QTime() : QTime(s / 3600, (s % 3600) / 60, s % 60);
}

int divisionsOfLevel(int level)
{
    if (level < 20)
        return 24;
    if (level < 40)
        return 48;
    if (level < 60)
        return 288;
    return 1440;
}

// The large steps fall on the levels where divisionsOfLevel switches to finer ticks, giving them
// room.
double growthOfLevel(int level)
{
    if (level == 20)
        return 0.9;
    if (level == 40 || level == 60)
        return 0.8;
    return level < 20 ? 0.05 : 0.02;
}

void ZoomState::reset(int viewWidth)
{
    m_zoomLevel = 0;
    m_width = viewWidth;
    m_zoomWidths.clear();
}

// From width 1000, two steps in give 1050 and then 1102 (1102.5 cut off); one step out returns to
// the stored 1050.
bool ZoomState::step(int direction, int viewWidth)
{
    const int next = m_zoomLevel + (direction > 0 ? 1 : -1);
    if (next < 0 || next > kMaxZoomLevel)
        return false;
    m_zoomLevel = next;
    if (direction > 0) {
        m_width = static_cast<int>(m_width * (1.0 + growthOfLevel(next)));
        m_zoomWidths.insert(next, m_width);
    } else {
        m_width = next > 0 ? m_zoomWidths.value(next, m_width) : viewWidth;
    }
    return true;
}

int WheelNotches::add(int angleDelta)
{
    m_rest += angleDelta;
    // Turns of 50 and 80 add up to 130: one notch, with 10 left over.
    const int notches = m_rest / 120; // truncates towards zero in both directions
    m_rest -= notches * 120;
    return notches;
}

QVector<RulerMark> rulerMarks(int divisions, double width)
{
    QVector<RulerMark> marks;
    if (divisions <= 0 || width <= 0.0)
        return marks;
    const double step = width / divisions;
    const int secondsPerDivision = kSecondsPerDay / divisions;
    // Labels every hour at 24 divisions, every 30 minutes at 48, every 10 minutes at 288
    // and every 5 minutes at 1440; the other ticks are short.
    int labelEvery = 1;
    if (divisions == 288)
        labelEvery = 2;
    else if (divisions == 1440)
        labelEvery = 5;
    for (int i = 1; i < divisions; ++i) {
        RulerMark m;
        // Multiplied afresh for each tick, so cut-off fractions do not add up along the ruler.
        m.x = static_cast<int>(i * step);
        m.tall = (i % labelEvery) == 0;
        if (m.tall) {
            const int s = i * secondsPerDivision;
            if (divisions == 24)
                m.label = QString::number(i);
            else
                m.label = QTime(s / 3600, (s % 3600) / 60, 0).toString(QStringLiteral("hh:mm:ss"));
        }
        marks.append(m);
    }
    return marks;
}

} // namespace timescale
