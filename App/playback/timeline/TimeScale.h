#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

// The scale shared by the ruler and the record bars: one day of 86,400 seconds over a
// width, the zoom levels that widen it, and the ticks and labels of the ruler.
namespace timescale {

constexpr int kSecondsPerDay = 86400;
constexpr int kMaxZoomLevel = 80;
constexpr int kRowCount = 36;
constexpr int kRowPitch = 31;

// x of a time of day (only the time counts) on a day drawn over `width` pixels.
double timeToX(const QTime& time, double width);
double secondsToX(int secondsOfDay, double width);
// The second of the day at x, floor(x / (width / 86400)); -1 outside [0, width).
int secondsAt(double x, double width);
// The time of day at x; an invalid time at or beyond the right edge.
QTime timeAt(double x, double width);

// The division count of a zoom level (24, 48, 288 or 1440).
int divisionsOfLevel(int level);
// How much a step in to `level` widens the scale.
double growthOfLevel(int level);

// One zoom state for the ruler and the bars: zooming in widens the current width by the
// level's growth and remembers it, zooming out restores the width remembered there.
class ZoomState
{
public:
    int level() const { return m_zoomLevel; }
    int width() const { return m_width; }
    int divisions() const { return divisionsOfLevel(m_zoomLevel); }
    // Back to level 0 at the view's width.
    void reset(int viewWidth);
    // One level in (direction > 0) or out; false when the level is already at its end.
    bool step(int direction, int viewWidth);

private:
    int m_zoomLevel = 0;
    int m_width = 0;
    QMap<int, int> m_zoomWidths;
};

// Wheel turns add up; whole notches come out, the rest waits for the next turn.
class WheelNotches
{
public:
    int add(int angleDelta);
    void clear() { m_rest = 0; }

private:
    int m_rest = 0;
};

struct RulerMark {
    int x = 0;
    bool tall = false;
    QString label; // empty for ticks without a label
};
// The ticks from division 1 to divisions - 1 of a ruler of that width.
QVector<RulerMark> rulerMarks(int divisions, double width);

} // namespace timescale
