/*
 * Draws the level cell of an alarm row and holds the two buttons of its options cell. The level
 * cell paints a coloured dot, a word and, for marked alarms, a flag that can be clicked to take
 * the mark away, which is written to the database at once. The options cell stores nothing itself:
 * it shows the state it is told and reports clicks by signals.
 */
#include "EventGradeWidget.h"

#include "alarm/SqlEventDatabase.h"
#include "common/EventPrompt.h"
#include "dialogs/ZMessageBox.h"
#include "smallinput/ToggleButton.h"

#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
const char* const kFlag = ":/common/gflag";

// The four pictures of the row buttons, decoded once: a page adds fifty rows at a time,
// and an icon made from a file name decodes the file again each time.
const QIcon& rowIcon(const char* path)
{
    static auto* icons = new QHash<QByteArray, QIcon>; // kept to the end, used from the GUI thread
    // The key is the path's text, not its address, so equal literals from different places share
    // one icon.
    auto it = icons->constFind(QByteArray(path));
    if (it == icons->constEnd())
        it = icons->insert(QByteArray(path), QIcon(QString::fromLatin1(path)));
    return *it;
}
} // namespace

// The words run from the highest level down, and levelWord relies on that order: level 4 is
// m_words[0], level 3 is m_words[1]. Translating them here saves doing it at each paint.
EventGradeWidget::EventGradeWidget(QWidget* parent) : QWidget(parent)
{
    m_words[0] = tr("alarm");
    m_words[1] = tr("important");
    m_words[2] = tr("normal");
    m_words[3] = tr("notice");
    const QPixmap flag(QString::fromLatin1(kFlag));
    m_flagRect = QRect(0, 10, flag.width(), flag.height());
}

// Takes over the record and its mark but not its level, so setLevel has to be called as well.
void EventGradeWidget::setEventInfo(const EventDBInfo& info)
{
    m_record = info;
    m_marked = info.marked > 0;
    update();
}

// Changes just what is painted; the record's own `marked`, which a click on the flag goes by,
// stays as it was.
void EventGradeWidget::setMarked(bool marked)
{
    m_marked = marked;
    update();
}

void EventGradeWidget::setLevel(int level)
{
    m_level = level;
    update();
}

// Levels outside 2 to 4 get the same colour as notice, matching the fallback in levelWord.
QColor EventGradeWidget::levelColor(int level)
{
    switch (level) {
    case 4: return QColor(QStringLiteral("#FE0000"));
    case 3: return QColor(QStringLiteral("#FF6E00"));
    case 2: return QColor(QStringLiteral("#FAAC0C"));
    default: return QColor(QStringLiteral("#34B133"));
    }
}

QString EventGradeWidget::levelWord() const
{
    switch (m_level) {
    case 4: return m_words[0];
    case 3: return m_words[1];
    case 2: return m_words[2];
    default: return m_words[3];
    }
}

void EventGradeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor c = levelColor(m_level);
    painter.save();
    painter.setBrush(c);
    painter.setPen(c);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawEllipse(rect().left() + 25, height() / 2 - 2, 8, 8);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.restore();
    if (m_marked)
        painter.drawPixmap(m_flagRect, QPixmap(QString::fromLatin1(kFlag)));
    const QString word = levelWord();
    const QFontMetrics fm = painter.fontMetrics();
    const int x = rect().left() + 38;
    const int top = height() / 2 - 4;
    painter.setPen(Qt::white);
    // A word that doesn't fit is split at its spaces, one part per line. In a cell 80 wide right()
    // is 79, so a word of 50 starting at 38 reaches 88 and is split. A word without spaces stays
    // on one line and is cut at the cell's edge.
    if (x + fm.horizontalAdvance(word) > rect().right()) {
        const QStringList parts = word.split(QLatin1Char(' '));
        for (int i = 0; i < parts.size(); ++i)
            painter.drawText(QRect(x, top + i * fm.height(), fm.horizontalAdvance(parts[i]), fm.height()), Qt::AlignLeft, parts[i]);
    } else {
        painter.drawText(QRect(x, top, fm.horizontalAdvance(word), fm.height()), Qt::AlignLeft, word);
    }
}

void EventGradeWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QPixmap flag(QString::fromLatin1(kFlag));
    m_flagRect = QRect(0, 10, flag.width(), flag.height());
}

// Remembers a left press, so that a release counts as a click just when its press began in this
// cell.
void EventGradeWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void EventGradeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    // Cleared before the checks and the question, so one press leads to one attempt at most,
    // whichever way the method ends.
    m_pressed = false;
    // A record without a positive id has no row to update, so clicks on it do nothing.
    if (!m_flagRect.contains(event->pos()) || m_record.id <= 0)
        return;
    if (m_record.marked > 0
        && EventPrompt::ask(tr("Sure to cancel mark?"), ZMessageBox::Yes | ZMessageBox::No) == ZMessageBox::No)
        return;
    // The mark is cleared before the update because updateAlarm is handed the record itself. The
    // old value is kept for a failure: a mark of 1 becomes 0, and goes back to 1 if the update is
    // refused.
    const int before = m_record.marked;
    m_record.marked = 0;
    m_marked = false;
    if (!SqlEventDatabase::instance()->updateAlarm(&m_record, false)) {
        // Not stored: the flag shows again, as the database still has it.
        m_record.marked = before;
        m_marked = before > 0;
    }
    update();
}

// A stretch on either side centres the two buttons in the cell, 25 pixels apart. Both are set to
// off before their signals are connected, so this first setting can't reach the slots.
EventOptionButton::EventOptionButton(QWidget* parent) : QPushButton(parent)
{
    m_dispose = new ToggleButton(this);
    m_dispose->setToolTip(tr("dispose"));
    m_favorite = new ToggleButton(this);
    m_favorite->setToolTip(tr("favorite"));
    auto* container = new QWidget(this);
    auto* inner = new QHBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addStretch();
    inner->addWidget(m_dispose);
    inner->addSpacing(25);
    inner->addWidget(m_favorite);
    inner->addStretch();
    m_dispose->setParent(container);
    m_favorite->setParent(container);
    auto* own = new QHBoxLayout(this);
    own->setContentsMargins(0, 0, 0, 0);
    own->setSpacing(0);
    own->addWidget(container);
    setDisposed(false);
    setFavorite(false);
    connect(m_dispose, &ToggleButton::signalClicked, this, &EventOptionButton::onSlotDispose);
    connect(m_favorite, &ToggleButton::signalClicked, this, &EventOptionButton::onSlotFavorate);
}

// Sets picture and checked state together, so the two can't disagree after a call.
void EventOptionButton::setDisposed(bool on)
{
    m_dispose->setIcon(rowIcon(on ? ":/common/dispose" : ":/common/dispose-gray"));
    m_dispose->setChecked(on);
}

void EventOptionButton::setFavorite(bool on)
{
    m_favorite->setIcon(rowIcon(on ? ":/common/pentagram" : ":/common/pentagram-gray"));
    m_favorite->setChecked(on);
}

// Passes on the row and the new state without touching the picture; that changes when setDisposed
// is called.
void EventOptionButton::onSlotDispose(bool checked)
{
    emit signalDispose(m_row, checked);
}

// Unlike dispose, this identifies the alarm by m_data and not by the row. toInt gives 0 when the
// data isn't a number.
void EventOptionButton::onSlotFavorate(bool checked)
{
    emit signalFavorite(m_data.toInt(), checked);
}
