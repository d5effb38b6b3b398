// The custom split editor: the editing grid's selection, growth and join, the template list
// with its Save, Reset and Apply over db_split.db (rows read back with the sqlite3 tool), and
// the grid control opening the editor from its bar and laying out what it applies.
#include "support/LiveViewFixture.h"

#include "CustomSplitDrawWidget.h"
#include "CustomSplitWidget.h"
#include "RealCtrlBar.h"
#include "Theme.h"
#include "WndSplitLayouts.h"
#include "split/SqlWndSplitDatabase.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include <memory>

using namespace liveview;

namespace {

void mouse(QWidget* w, QEvent::Type type, QPointF pos)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void drag(QWidget* w, QPointF from, QPointF to)
{
    mouse(w, QEvent::MouseButtonPress, from);
    mouse(w, QEvent::MouseMove, to);
    mouse(w, QEvent::MouseButtonRelease, to);
}

WndSplitDetail cell(int cols, int idx, int combine, QRect area, bool enable = true)
{
    WndSplitDetail d;
    d.idx = idx;
    d.combine = combine;
    d.enable = enable;
    d.x1 = area.left();
    d.y1 = area.top();
    d.x2 = area.right() + 1;
    d.y2 = area.bottom() + 1;
    Q_UNUSED(cols)
    return d;
}

QList<int> combines(const WndSplit& s)
{
    QList<int> out;
    for (const WndSplitDetail& d : s.details)
        out << d.combine;
    return out;
}

} // namespace

class CustomSplitGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        draw = std::make_unique<CustomSplitDrawWidget>();
        draw->resize(400, 400);
    }
    WndSplit current() const
    {
        WndSplit s;
        draw->getSplitData(s);
        return s;
    }
    std::unique_ptr<CustomSplitDrawWidget> draw;
};

TEST_F(CustomSplitGrid, PlainGridAndTheJoinOfADraggedSelection)
{
    draw->onSlotSplitNumberWindow(1, 3, 2);
    WndSplit s = current();
    EXPECT_EQ(3, s.row);
    EXPECT_EQ(2, s.col);
    EXPECT_EQ(6, s.count);
    EXPECT_EQ(QList<int>({0, 1, 2, 3, 4, 5}), combines(s));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i, s.details[i].idx);

    // Middle of cell (0, 0) to the middle of cell (1, 1): exactly the 2 x 2 cells.
    draw->onSlotSplitNumberWindow(1, 4, 4);
    drag(draw.get(), {50, 50}, {150, 150});
    EXPECT_TRUE(draw->isSelecting());
    EXPECT_EQ(QRectF(0, 0, 200, 200), draw->selection());
    QSignalSpy joined(draw.get(), &CustomSplitDrawWidget::signalCustomSplit);
    draw->joinSelectedCells();
    ASSERT_EQ(1, joined.count());
    const WndSplit emitted = joined.first().first().value<WndSplit>();
    EXPECT_EQ(0, emitted.id);
    EXPECT_EQ(0, emitted.page);
    EXPECT_EQ(0, emitted.pid);
    EXPECT_EQ(13, emitted.count);
    EXPECT_FALSE(draw->isSelecting());
    s = current();
    EXPECT_EQ(13, s.count);
    EXPECT_TRUE(s.details[0].enable);
    for (int idx : {1, 4, 5}) {
        EXPECT_EQ(0, s.details[idx].combine) << idx;
        EXPECT_FALSE(s.details[idx].enable) << idx;
    }
    EXPECT_EQ(QRectF(0, 0, 200, 200), draw->windowRects().value(0));
    EXPECT_TRUE(isValidSplit(s));
}

TEST_F(CustomSplitGrid, SelectionGrowsOverTouchedWindowsAndEdgesDoNotCount)
{
    // A 2 x 2 window made first; a drag over cell (1, 2) only touches cell (1, 1) of it.
    draw->onSlotSplitNumberWindow(1, 4, 4);
    drag(draw.get(), {50, 50}, {150, 150});
    draw->joinSelectedCells();
    drag(draw.get(), {250, 150}, {150, 150});
    EXPECT_EQ(QRectF(0, 0, 300, 200), draw->selection());

    // A selection that only shares an edge with the window: cell (0, 2) to (1, 2).
    drag(draw.get(), {250, 50}, {250, 150});
    EXPECT_EQ(QRectF(200, 0, 100, 200), draw->selection());
    draw->joinSelectedCells();
    const WndSplit s = current();
    EXPECT_EQ(0, s.details[1].combine);
    EXPECT_EQ(2, s.details[2].combine);
    EXPECT_EQ(2, s.details[6].combine);
    EXPECT_EQ(3, s.details[3].combine);
    EXPECT_TRUE(isValidSplit(s));

    // Inside the standard six-window layout the cells carry their window's area: touching
    // one cell of the large window and one of its right neighbour takes in both whole, and
    // then the top-right window that the grown selection overlaps.
    draw->onSlotUpdateSplitData(standardSplit(1, 6));
    const double cell = 400.0 / 6;
    drag(draw.get(), {3.5 * cell, 3.5 * cell}, {4.5 * cell, 3.5 * cell});
    EXPECT_EQ(QRectF(0, 0, 400, 4 * cell), draw->selection());
    draw->joinSelectedCells();
    const WndSplit six = current();
    EXPECT_EQ(4, six.count);
    EXPECT_TRUE(isValidSplit(six));
}

TEST_F(CustomSplitGrid, GrowthRepeatsUntilNoWindowIsCutInTwo)
{
    // 4 x 4 with two windows whose cells carry the window's area (as stored layouts do):
    // window 3 covers column 3 of rows 0-1, window 10 row 2 of columns 2-3. A drag over
    // cells (1, 2)-(2, 2) grows onto window 10, and only then overlaps window 3, which one
    // walk in window order has already passed.
    WndSplit s;
    s.row = 4;
    s.col = 4;
    for (int idx = 0; idx < 16; ++idx) {
        const int r = idx / 4, c = idx % 4;
        if (idx == 3 || idx == 7)
            s.details << cell(4, idx, 3, QRect(3, 0, 1, 2));
        else if (idx == 10 || idx == 11)
            s.details << cell(4, idx, 10, QRect(2, 2, 2, 1));
        else
            s.details << cell(4, idx, idx, QRect(c, r, 1, 1));
    }
    s.count = 14;
    ASSERT_TRUE(isValidSplit(s));
    draw->onSlotUpdateSplitData(s);
    drag(draw.get(), {250, 150}, {250, 250});
    EXPECT_EQ(QRectF(200, 0, 200, 300), draw->selection());
    draw->joinSelectedCells();
    const WndSplit joined = current();
    QString reason;
    EXPECT_TRUE(isValidSplit(joined, &reason)) << reason.toStdString();
    EXPECT_EQ(QRectF(200, 0, 200, 300), draw->windowRects().value(2));
}

TEST_F(CustomSplitGrid, JoinAfterANewPlainGridTakesOnlyTheFirstCell)
{
    draw->onSlotSplitNumberWindow(1, 4, 4);
    drag(draw.get(), {50, 50}, {350, 350});
    draw->onSlotSplitNumberWindow(1, 3, 3);
    EXPECT_FALSE(draw->isSelecting());
    draw->joinSelectedCells();
    EXPECT_EQ(9, current().count);
    EXPECT_EQ(QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}), combines(current()));
}

class CustomSplitEditor : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        SqlWndSplitDatabase::release();
        CustomSplitWidget::setNoticeHook([](const QString& text) { notices() << text; });
    }
    void TearDown() override
    {
        editor.reset();
        monitor.reset();
        CustomSplitWidget::setNoticeHook(nullptr);
        SqlWndSplitDatabase::release();
        LiveViewFixture::TearDown();
    }
    QString dbFile() const { return programDir.path() + QStringLiteral("/db_split.db"); }
    // Rows as the sqlite3 tool prints them.
    QString sql(const QString& statement) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {dbFile(), statement});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    CustomSplitWidget* open(int page, int row = 0)
    {
        editor = std::make_unique<CustomSplitWidget>();
        editor->setFixedSize(580, 420);
        editor->setPage(page);
        editor->setCurrentTemplet(row);
        editor->show();
        QApplication::processEvents();
        return editor.get();
    }
    QStringList itemTexts() const
    {
        QStringList out;
        for (int i = 0; i < editor->templetList()->count(); ++i)
            out << editor->templetList()->item(i)->text();
        return out;
    }
    void select(int row)
    {
        editor->templetList()->setCurrentRow(row);
        emit editor->templetList()->clicked(editor->templetList()->currentIndex());
    }
    // The 9-window template with a 2 x 2 join at the top left: one large, five small.
    void joinTopLeftOfNine()
    {
        select(4);
        CustomSplitDrawWidget* d = editor->drawWidget();
        const double cw = d->width() / 3.0, ch = d->height() / 3.0;
        drag(d, {cw / 2, ch / 2}, {1.5 * cw, 1.5 * ch});
        editor->onSlotJoinSplitFunc();
    }
    std::unique_ptr<CustomSplitWidget> editor;
    std::unique_ptr<RealTimeMonitor> monitor;
};

TEST_F(CustomSplitEditor, FirstOpeningListsTheNineStandardTemplates)
{
    open(2);
    EXPECT_EQ(QStringList({"1", "4", "6", "8", "9", "16", "25", "36", "64"}), itemTexts());
    EXPECT_EQ(0, editor->currentRow());
    EXPECT_EQ(1, editor->rowSpinBox()->value());
    EXPECT_EQ(1, editor->columnSpinBox()->value());
    EXPECT_EQ(2, editor->templet(2).page);
    EXPECT_EQ(6, editor->templet(2).pid);
    // The six-window thumbnail outlines its windows in yellow on the label colour.
    const QImage thumb = CustomSplitWidget::createSplitPixmap(editor->templet(2)).toImage();
    EXPECT_EQ(QColor(Qt::yellow), thumb.pixelColor(0, 0));
    EXPECT_EQ(QColor(Qt::yellow), thumb.pixelColor(16, 5));
    EXPECT_EQ(Theme::instance()->labelBgColor(), thumb.pixelColor(8, 8));

    // setCurrentTemplet selects like a click; setting the spin boxes makes no plain grid.
    open(2, 2);
    EXPECT_EQ(2, editor->currentRow());
    EXPECT_EQ(6, editor->rowSpinBox()->value());
    WndSplit shown;
    editor->drawWidget()->getSplitData(shown);
    EXPECT_EQ(6, shown.count);
}

TEST_F(CustomSplitEditor, SpinBoxesJoinResetAndSwitchingKeepEditsInTheList)
{
    open(1);
    select(5);
    editor->columnSpinBox()->setValue(4);
    editor->rowSpinBox()->setValue(3);
    EXPECT_EQ(QStringLiteral("12"), editor->templetList()->item(5)->text());
    EXPECT_EQ(12, editor->templet(5).count);
    EXPECT_EQ(16, editor->templet(5).pid);
    EXPECT_EQ(1, editor->templet(5).page);

    joinTopLeftOfNine();
    EXPECT_EQ(QStringLiteral("6"), editor->templetList()->item(4)->text());
    select(5);
    select(4);
    EXPECT_EQ(6, editor->templet(4).count);
    EXPECT_EQ(3, editor->rowSpinBox()->value());

    // Reset of the six-window template: its standard layout, spin boxes 6 and 6, nothing stored.
    select(2);
    editor->columnSpinBox()->setValue(2);
    editor->onSlotResetSplitFunc();
    EXPECT_EQ(6, editor->rowSpinBox()->value());
    EXPECT_EQ(6, editor->columnSpinBox()->value());
    EXPECT_EQ(6, editor->templet(2).count);
    EXPECT_TRUE(isValidSplit(editor->templet(2)));
    EXPECT_EQ(QString(), sql("select count(*) from table_wndsplit where page=1").remove('0'));
}

TEST_F(CustomSplitEditor, SaveReplacesThePageAndALaterOpeningListsIt)
{
    open(1);
    joinTopLeftOfNine();
    ASSERT_TRUE(editor->onSlotSaveSplitFunc());
    EXPECT_EQ(QStringLiteral("9"), sql("select count(*) from table_wndsplit where page=1"));
    EXPECT_EQ(QStringLiteral("9|3|3|6"), sql("select pid,row,col,count from table_wndsplit where page=1 and pid=9"));
    EXPECT_EQ(QStringLiteral("0|0|1\n0|1|0\n0|3|0\n0|4|0"),
              sql("select combine,idx,enable from table_wndsplitdetail where page=1 and pid=9 and combine=0 order by idx"));
    const int cells = 1 + 4 + 36 + 16 + 9 + 16 + 25 + 36 + 64;
    EXPECT_EQ(QString::number(cells), sql("select count(*) from table_wndsplitdetail where page=1"));

    // Saving again replaces, never adds; other pages stay.
    open(2);
    ASSERT_TRUE(editor->onSlotSaveSplitFunc());
    open(1, 4);
    EXPECT_EQ(QStringLiteral("6"), editor->templetList()->item(4)->text());
    editor->rowSpinBox()->setValue(2);
    ASSERT_TRUE(editor->onSlotSaveSplitFunc());
    EXPECT_EQ(QStringLiteral("9"), sql("select count(*) from table_wndsplit where page=1"));
    EXPECT_EQ(QStringLiteral("9"), sql("select count(*) from table_wndsplit where page=2"));
    EXPECT_EQ(QStringLiteral("9|2|3|6"), sql("select pid,row,col,count from table_wndsplit where page=1 and pid=9"));
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(CustomSplitEditor, AFailedSaveKeepsWhatWasStoredAndSaysSo)
{
    open(1);
    joinTopLeftOfNine();
    ASSERT_TRUE(editor->onSlotSaveSplitFunc());
    SqlWndSplitDatabase::release();
    // The split rows can no longer be inserted; the deletes and cell inserts before them
    // must not survive.
    sql("create trigger refuse before insert on table_wndsplit begin select raise(abort, 'refused'); end");
    open(1, 4);
    editor->rowSpinBox()->setValue(1);
    QSignalSpy applied(editor.get(), &CustomSplitWidget::signalApplyWndSplit);
    editor->onSlotApplySplitFunc();
    EXPECT_EQ(0, applied.count());
    ASSERT_EQ(1, notices().size());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(QStringLiteral("9|3|3|6"), sql("select pid,row,col,count from table_wndsplit where page=1 and pid=9"));
    EXPECT_EQ(QStringLiteral("4"), sql("select count(*) from table_wndsplitdetail where page=1 and pid=9 and combine=0"));
}

TEST_F(CustomSplitEditor, ADamagedStoredTemplateOpensAsTheStandardOne)
{
    open(1);
    joinTopLeftOfNine();
    ASSERT_TRUE(editor->onSlotSaveSplitFunc());
    SqlWndSplitDatabase::release();
    // Two windows laid over each other, and a template that lost a cell.
    sql("update table_wndsplitdetail set x1=1 where page=1 and pid=9 and idx=2");
    sql("delete from table_wndsplitdetail where page=1 and pid=16 and idx=15");
    open(1, 4);
    EXPECT_EQ(QStringLiteral("9"), editor->templetList()->item(4)->text());
    EXPECT_EQ(QStringLiteral("16"), editor->templetList()->item(5)->text());
    EXPECT_TRUE(isValidSplit(editor->templet(4)));
    EXPECT_TRUE(isValidSplit(editor->templet(5)));
}

TEST_F(CustomSplitEditor, TheBarOpensTheEditorAndApplyLaysOutTheGrid)
{
    monitor = std::make_unique<RealTimeMonitor>();
    monitor->setMonitorId(3);
    monitor->resize(800, 600);
    monitor->show();
    ASSERT_TRUE(monitor->ctrlBar()->customSplitButton()->isVisibleTo(monitor.get()));
    monitor->ctrlBar()->customSplitButton()->click();
    CustomSplitWidget* e = monitor->customSplitEditor();
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(3, e->page());
    EXPECT_EQ(QSize(580, 420), e->size());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(nullptr, e->parent());

    e->templetList()->setCurrentRow(4);
    emit e->templetList()->clicked(e->templetList()->currentIndex());
    CustomSplitDrawWidget* d = e->drawWidget();
    drag(d, {d->width() / 6.0, d->height() / 6.0}, {d->width() / 2.0, d->height() / 2.0});
    e->onSlotJoinSplitFunc();
    e->onSlotApplySplitFunc();
    EXPECT_FALSE(e->isVisible());
    QApplication::processEvents();
    RealTimeScreen* screen = monitor->screen();
    EXPECT_TRUE(screen->isCustomSplitOn());
    EXPECT_EQ(9, screen->customSplit().pid);
    EXPECT_EQ(6, screen->customSplit().count);
    EXPECT_EQ(9, monitor->getCustomSplitId());
    SingleScreen* large = screen->getSingleScreen(1);
    SingleScreen* small = screen->getSingleScreen(2);
    ASSERT_TRUE(large && small);
    EXPECT_TRUE(large->isVisible());
    EXPECT_GT(large->width(), small->width() * 3 / 2);
    EXPECT_FALSE(screen->getSingleScreen(7) && screen->getSingleScreen(7)->isVisible());

    // The next opening remembers the row and replaces the editor.
    monitor->ctrlBar()->customSplitButton()->click();
    EXPECT_NE(nullptr, monitor->customSplitEditor());
    EXPECT_EQ(4, monitor->customSplitEditor()->currentRow());
    EXPECT_EQ(QStringLiteral("6"), monitor->customSplitEditor()->templetList()->item(4)->text());
}
