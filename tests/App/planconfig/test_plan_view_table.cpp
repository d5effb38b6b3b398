// The binding table and the editor's left side: rows and intervals that follow the grid,
// names of bound channels, intervals kept across shrinking, selection both ways without a
// loop, and a press on an interval's arrows that selects without stepping.
#include "support/PlanConfigFixture.h"

#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

class PlanViewTableTest : public PlanConfigFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the table is built, and TearDown drops the table before
        // the base goes, so the table never outlives what the base sets up.
        PlanConfigFixture::SetUp();
        tableWidget = std::make_unique<PlanViewTable>();
        tableWidget->resize(600, 300);
        tableWidget->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        tableWidget.reset();
        PlanConfigFixture::TearDown();
    }
    // Reads the time stored for each window, which is not the same as the value a row's cell
    // shows: the two can differ after the table has shrunk and grown again.
    QList<int> times() const
    {
        QList<int> out;
        tableWidget->getPlayTimes(out);
        return out;
    }
    std::unique_ptr<PlanViewTable> tableWidget;
};

TEST_F(PlanViewTableTest, RowsFollowTheWindowCountAndKeepStoredIntervals)
{
    PlanViewTable& t = *tableWidget;
    ASSERT_EQ(4, t.rowCount());
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(QStringLiteral("window%1").arg(r + 1), t.item(r, 0)->text());
        EXPECT_EQ(20, t.intervalCell(r)->value());
        EXPECT_EQ(5, t.intervalCell(r)->spinBox()->minimum());
        EXPECT_EQ(99, t.intervalCell(r)->spinBox()->maximum());
    }
    EXPECT_EQ(0, t.currentRow());

    t.setWndNum(9);
    EXPECT_EQ(9, t.rowCount());
    EXPECT_EQ(QStringLiteral("window9"), t.item(8, 0)->text());
    EXPECT_EQ(0, t.currentRow()) << "growing leaves the selection alone";
    // Row 7 is window 8. Its 40 is stored with the window, the shrink to 4 takes the row away, and
    // the growth to 16 builds a new cell: that cell starts at 20 while index 7 of the stored times
    // still holds 40.
    t.intervalCell(7)->setValue(40);
    t.setWndNum(4);
    EXPECT_EQ(4, t.rowCount());
    EXPECT_EQ(nullptr, t.intervalCell(4));
    t.setWndNum(16);
    EXPECT_EQ(20, t.intervalCell(7)->value()) << "a row built anew shows 20";
    EXPECT_EQ(40, times().value(7)) << "while the window keeps its time";
    EXPECT_EQ(16, times().size());
    t.setWndNum(1);
    EXPECT_EQ(1, t.rowCount());
    EXPECT_NE(nullptr, t.intervalCell(0));
    EXPECT_EQ(nullptr, t.intervalCell(1));
    // Goes through the spin box itself, whose range of 5 to 99 clamps what is set: 3 becomes 5 and
    // 120 becomes 99, and the clamped value is what gets stored.
    t.intervalCell(0)->spinBox()->setValue(3);
    EXPECT_EQ(5, times().value(0)) << "below 5 cannot be entered";
    t.intervalCell(0)->spinBox()->setValue(120);
    EXPECT_EQ(99, times().value(0));
}

TEST_F(PlanViewTableTest, ClearingEmptiesTheRowsAndTheNextWindowCountRebuildsThem)
{
    PlanViewTable& t = *tableWidget;
    t.setWndNum(9);
    t.intervalCell(7)->setValue(40);
    ASSERT_EQ(40, times().value(7));

    t.clearTable();
    EXPECT_EQ(9, t.rowCount()) << "the rows stay, emptied, until the next window count";
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(nullptr, t.item(r, c)) << r << "," << c;
        // A QTableWidget keeps items and cell widgets apart, so a column without an item could
        // still hold a widget; both have to be gone.
        EXPECT_EQ(nullptr, t.cellWidget(r, 2)) << r;
        EXPECT_EQ(nullptr, t.intervalCell(r)) << r;
    }
    // Unlike a shrink, clearing also forgets the stored times: the 40 of window 8 is lost here.
    EXPECT_EQ(QList<int>({20, 20, 20, 20, 20, 20, 20, 20, 20}), times()) << "every stored time is back at 20";

    t.setWndNum(4);
    ASSERT_EQ(4, t.rowCount());
    for (int r = 0; r < 4; ++r) {
        ASSERT_NE(nullptr, t.item(r, 0)) << r;
        EXPECT_EQ(QStringLiteral("window%1").arg(r + 1), t.item(r, 0)->text());
        ASSERT_NE(nullptr, t.intervalCell(r)) << r;
        EXPECT_EQ(20, t.intervalCell(r)->value());
        // The interval cell is the very widget that sits in column 2, not a copy kept beside it.
        EXPECT_EQ(t.intervalCell(r), t.cellWidget(r, 2));
    }
    EXPECT_EQ(nullptr, t.intervalCell(4));
    EXPECT_EQ(QList<int>({20, 20, 20, 20}), times());
}

TEST_F(PlanViewTableTest, BoundNamesShowTheLatestFirstAndAppendAtTheEnd)
{
    PlanViewTable& t = *tableWidget;
    QMap<int, QList<ChannelBindRecord>> bindings;
    // Window 2 is row 1. The records come in as D1-1 then D2-3 and are shown the other way round,
    // while the 35 they both carry becomes the row's interval and its stored time.
    bindings[2] = {bind(2, 1, 1, 35), bind(2, 2, 3, 35)};
    bindings[9] = {bind(9, 1, 2)}; // no such row: skipped
    t.initTable(bindings);
    EXPECT_EQ(QStringLiteral("D2-3,D1-1"), t.item(1, 1)->text());
    EXPECT_EQ(35, t.intervalCell(1)->value());
    EXPECT_EQ(35, times().value(1));
    // Appending does not follow the latest-first order of initTable: D1-4 goes behind D1-1,
    // although it is the newest.
    t.appendBinding(2, 1, 4);
    EXPECT_EQ(QStringLiteral("D2-3,D1-1,D1-4"), t.item(1, 1)->text());
    // A channel the registry does not know adds an empty name.
    t.appendBinding(3, 1, 1);
    t.appendBinding(3, 9, 9);
    t.appendBinding(3, 1, 2);
    EXPECT_EQ(QStringLiteral("D1-1,,D1-2"), t.item(2, 1)->text());

    // Takes out both names of device 1, together with their commas, and leaves the other device's
    // name in place.
    t.removeDevice(1);
    EXPECT_EQ(QStringLiteral("D2-3"), t.item(1, 1)->text());

    // Window 7 has no row in a table of four, so nothing changes; 0 stands for all windows and
    // empties each row's names.
    t.clearBoundText(7);
    EXPECT_EQ(QStringLiteral("D2-3"), t.item(1, 1)->text());
    t.clearBoundText(0);
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(t.item(r, 1)->text().isEmpty()) << r;
}

TEST_F(PlanViewTableTest, ADeviceChangeRedrawsNamesFromTheFacadeAndKeepsIntervals)
{
    PlanViewTable& t = *tableWidget;
    t.intervalCell(0)->setValue(45);
    // The binding is put into the facade only. The table learns of it when the device signal makes
    // it read the names again.
    common->SetPlanViewBinding(1, bind(1, 2, 2, 45));
    emit CDevManager::GetInstance()->signalDeviceChange(2, 0);
    EXPECT_EQ(QStringLiteral("D2-2"), t.item(0, 1)->text());
    EXPECT_EQ(45, t.intervalCell(0)->value());
    // A shown name is plain text, its tool tip too.
    EXPECT_FALSE(t.item(0, 1)->toolTip().contains(QStringLiteral("<img")));
}

TEST_F(PlanViewTableTest, ClicksAndArrowPressesSelectOnceAndNeverStep)
{
    PlanViewTable& t = *tableWidget;
    QSignalSpy chosen(&t, &PlanViewTable::selectCurIndex);
    // Row index 2 is window 3, and the signal carries the window number, counted from 1. The
    // second click hits the row that is already current and announces nothing.
    const QRect row3 = t.visualItemRect(t.item(2, 0));
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, row3.center());
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, row3.center());
    ASSERT_EQ(1, chosen.count());
    EXPECT_EQ(3, chosen.first().first().toInt());

    // The up arrow of row 2's interval.
    QSpinBox* spin = t.intervalCell(1)->spinBox();
    // The style works out the arrow's place from this option, so it has to describe the spin box
    // as it is drawn; a wrong rectangle would put the press on the text field instead of the
    // arrow.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp;
    option.frame = true;
    const QRect up = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    // The press goes straight to the spin box and not to the table's viewport, so the row is
    // selected only if a press on the interval is turned into a selection.
    QTest::mousePress(spin, Qt::LeftButton, {}, up.center());
    QTest::mouseRelease(spin, Qt::LeftButton, {}, up.center());
    EXPECT_EQ(20, spin->value()) << "the press selects, it does not step";
    ASSERT_EQ(2, chosen.count());
    EXPECT_EQ(2, chosen.last().first().toInt());
    EXPECT_EQ(1, t.currentRow());
    EXPECT_EQ(2, t.currentIndex());
}

class PlanViewLeftSide : public PlanConfigFixture
{
};

TEST_F(PlanViewLeftSide, GridAndTableSelectEachOtherWithoutALoop)
{
    makePage();
    page->addNewPlanViewSlot();
    PlanViewTable* t = table();
    EXPECT_EQ(4, left()->getScreenNum());
    EXPECT_EQ(1, left()->getSelectedWnd());
    EXPECT_FALSE(left()->bar()->isPreviewChecked());

    left()->splitScreen(9);
    EXPECT_EQ(9, t->rowCount());
    QSignalSpy chosen(t, &PlanViewTable::selectCurIndex);
    // From table to grid: the choice is announced once and the grid follows it. The other
    // direction below moves the table's row silently; a second announcement would send the grid's
    // own selection back to it.
    t->selectCurIndexSlot(5);
    EXPECT_EQ(5, left()->getSelectedWnd());
    EXPECT_EQ(1, chosen.count());

    left()->grid()->setSelectedWnd(6);
    EXPECT_EQ(5, t->currentRow());
    EXPECT_EQ(6, t->currentIndex());
    EXPECT_EQ(1, chosen.count()) << "the grid's own selection is not announced again";
    EXPECT_EQ(6, left()->getSelectedWnd());
}

TEST_F(PlanViewLeftSide, CancellingBindingsEmptiesRowsAndTheFacadesMap)
{
    makePage();
    page->addNewPlanViewSlot();
    // Drops take window, device and channel. Window 2 gets two channels, listed in the order they
    // were dropped because each is appended.
    drop(2, 1, 1);
    drop(2, 1, 2);
    drop(3, 2, 1);
    QMap<int, QList<ChannelBindRecord>> edited;
    common->GetPlanViewBindings(edited);
    ASSERT_EQ(2, edited.value(2).size());
    EXPECT_EQ(QStringLiteral("D1-1,D1-2"), table()->item(1, 1)->text());

    left()->cancelBindSlot(3);
    common->GetPlanViewBindings(edited);
    // value() gives an empty list for a missing key, so this holds whether window 3 stays in the
    // map without records or is left out of it.
    EXPECT_TRUE(edited.value(3).isEmpty());
    EXPECT_EQ(2, edited.value(2).size());
    EXPECT_TRUE(table()->item(2, 1)->text().isEmpty());
    // Window 0 cancels the bindings of all windows; window 2 is the one that still had some.
    left()->cancelBindSlot(0);
    common->GetPlanViewBindings(edited);
    EXPECT_TRUE(edited.value(2).isEmpty());
    EXPECT_TRUE(table()->item(1, 1)->text().isEmpty());
}

TEST_F(PlanViewLeftSide, PlayStateQuestionIsAnsweredBeforeItReturns)
{
    makePage();
    page->addNewPlanViewSlot();
    drop(1, 2, 3);
    QMap<int, E_CHANNEL_STATE> states;
    // Asks about device 2, channel 3, which the drop put on window 1. The map is read right after
    // the emission, so the slot must be connected directly; a queued call would come too late to
    // fill it.
    emit right()->signalGetPlayState(2, 3, states);
    EXPECT_FALSE(states.isEmpty()) << "the grid filled the map during the emission";
}
