// The card wall: drawings of the standard and custom layouts (pixels of the grabbed
// drawing), the add card, enabling, deleting everywhere a plan view is stored, a card
// that disappears while its question is open, and the card area's height.
#include "support/PlanConfigFixture.h"

#include "FlowLayoutWidget.h"
#include "PlanViewIconWidget.h"
#include "layout/FlowLayout.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Checks the card wall from single drawings up to whole deletions. Drawings are grabbed as images
// and probed at chosen pixels, white for a line and grey for the inside of a window. The card
// tests build the page over stored plan views, press the cards' own buttons and follow the result
// through the signals of card, wall and facade into the database files. Questions are answered by
// a hook on PlanViewIcon, while failure notices are real boxes closed by answeringBox(). The last
// tests measure the layout, which needs events processed after a resize before positions can be
// read.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kGrey = qRgb(0xc6, 0xc8, 0xcb);

QImage drawingOf(PlanViewIconWidget& w)
{
    // 192 x 144 divides evenly by 2, 3, 4, 6 and 8, so the grid lines of those layouts fall on
    // whole pixels: a third is at 64 and 48, an eighth at 24 and 18.
    w.resize(192, 144);
    // RGB32 reads back with full alpha, as qRgb() builds its colours, so pixels can be compared
    // with the constants directly.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PlanViewCards : public PlanConfigFixture
{
protected:
    // Stores one split under the given page. Cells with the same combine value form one window,
    // and the window count is the number of different values: the nine cells of the 3 x 3 split
    // below use 0, 2, 5, 6, 7 and 8, which makes 6 windows. A failed store ends only this helper,
    // and the calling test runs on.
    static void storeSplit(int page, int pid, int rows, int cols, const QList<QList<int>>& cells)
    {
        WndSplit split;
        split.page = page;
        split.pid = pid;
        split.row = rows;
        split.col = cols;
        QSet<int> windows;
        int idx = 0;
        for (const QList<int>& c : cells) { // combine, x1, y1, x2, y2
            WndSplitDetail d;
            d.page = page;
            d.pid = pid;
            // Cells are numbered in list order, so a list must run row by row for combine to name
            // the window's first cell, as 0 does for cells 0, 1, 3 and 4 below.
            d.idx = idx++;
            d.combine = c[0];
            d.x1 = c[1];
            d.y1 = c[2];
            d.x2 = c[3];
            d.y2 = c[4];
            split.details << d;
            windows << c[0];
        }
        split.count = windows.size();
        ASSERT_TRUE(SqlWndSplitDatabase::instance()->replacePageSplits(page, {split}));
    }
};

TEST_F(PlanViewCards, StandardLayoutsAreDrawnWithWhiteLinesOnGrey)
{
    struct Case { int n; QList<QPoint> white; QList<QPoint> grey; };
    // Used for the fifths, which are not whole pixels. Multiplying before dividing matters: 192 *
    // 4 / 5 is 153, while four times 192 / 5 would give 152.
    const int w = 192, h = 144;
    // For 6 and 8 windows the grey points lie where a plain 3 x 3 or 4 x 4 grid would have a line,
    // which proves the large window is left whole. With 6 it covers two thirds of each side, up to
    // x = 128 and y = 96, and five small windows surround it. With 8 it covers three quarters,
    // with seven around it. Two windows have no line at the centre.
    const Case cases[] = {
        {2, {}, {{96, 72}, {10, 10}}},
        {4, {{96, 10}, {10, 72}}, {{48, 36}, {150, 110}}},
        {6, {{128, 20}, {20, 96}, {160, 48}, {64, 120}}, {{30, 48}, {64, 30}}},
        {8, {{144, 20}, {160, 36}, {160, 72}, {20, 108}, {48, 120}, {96, 120}}, {{100, 36}, {48, 50}}},
        {9, {{64, 10}, {128, 10}, {10, 48}, {10, 96}}, {{32, 24}}},
        {16, {{48, 5}, {96, 5}, {144, 5}, {5, 36}, {5, 72}, {5, 108}}, {{24, 18}}},
        {25, {{w / 5, 5}, {(w * 4) / 5, 5}, {5, h / 5}, {5, (h * 4) / 5}}, {{19, 14}}},
        {36, {{32, 5}, {160, 5}, {5, 24}, {5, 120}}, {{16, 12}}},
        {64, {{24, 5}, {168, 5}, {5, 18}, {5, 126}}, {{12, 9}}},
    };
    for (const Case& c : cases) {
        // A new widget for each count, so no layout can show through from the one before.
        PlanViewIconWidget drawing;
        drawing.setWndNum(c.n);
        const QImage image = drawingOf(drawing);
        for (const QPoint& p : c.white)
            EXPECT_EQ(kWhite, image.pixel(p)) << c.n << " windows at " << p.x() << "," << p.y();
        for (const QPoint& p : c.grey)
            EXPECT_EQ(kGrey, image.pixel(p)) << c.n << " windows at " << p.x() << "," << p.y();
    }
}

TEST_F(PlanViewCards, CustomSplitDrawsMergedWindowsAndADamagedOneAnEmptyField)
{
    // A 3 x 3 split whose top-left 2 x 2 cells form one window.
    storeSplit(10001, 3, 3, 3,
               {{0, 0, 0, 1, 1}, {0, 1, 0, 2, 1}, {2, 2, 0, 3, 1}, {0, 0, 1, 1, 2}, {0, 1, 1, 2, 2},
                {5, 2, 1, 3, 2}, {6, 0, 2, 1, 3}, {7, 1, 2, 2, 3}, {8, 2, 2, 3, 3}});
    PlanViewIconWidget drawing;
    // The split is looked up by plan view id and pid. Its page is 10000 plus the id, so 1 finds
    // the cells stored under page 10001.
    drawing.setCustomSplit(1, 3);
    QImage image = drawingOf(drawing);
    // x = 64 is the first third, where the line between cells 0 and 1 would run if they were not
    // merged.
    EXPECT_EQ(kGrey, image.pixel(64, 30)) << "no line inside the merged window";
    EXPECT_EQ(kGrey, image.pixel(30, 48));
    EXPECT_EQ(kWhite, image.pixel(128, 30)) << "the merged window's right edge";
    EXPECT_EQ(kWhite, image.pixel(30, 96)) << "its bottom edge";
    EXPECT_EQ(kWhite, image.pixel(160, 48)) << "between the small windows on the right";

    // Rows of 0 in the file: the grey field, no division by zero.
    storeSplit(10002, 4, 0, 0, {{0, 0, 0, 1, 1}});
    drawing.setCustomSplit(2, 4);
    image = drawingOf(drawing);
    EXPECT_EQ(kGrey, image.pixel(96, 72));
    EXPECT_EQ(kGrey, image.pixel(64, 30));
    // No split stored at all: the same.
    drawing.setCustomSplit(3, 9);
    // This point was white with the first split, so grey here also shows that the reused widget
    // carries no old line over.
    EXPECT_EQ(kGrey, drawingOf(drawing).pixel(128, 30));
}

TEST_F(PlanViewCards, AddCardStartsANewPlanViewAndOrdinaryCardsReportTheirId)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1)});
    makePage();
    PlanViewCardWidget* wall = page->cardList();
    PlanViewIcon* add = wall->addCard();
    EXPECT_TRUE(add->isAddCard());
    EXPECT_FALSE(add->drawing()->addViewLabel()->isHidden());
    QSignalSpy newOne(wall, &PlanViewCardWidget::addNewPlanView);
    QSignalSpy modify(wall, &PlanViewCardWidget::modifyPlanViewSignal);
    QTest::mouseDClick(add, Qt::LeftButton);
    // The simulated double click may contain plain presses that count as clicks. Taking the number
    // as a base leaves the check below to the one press that follows.
    const int pressesOfDoubleClick = newOne.count();
    QTest::mousePress(add, Qt::LeftButton);
    EXPECT_EQ(pressesOfDoubleClick + 1, newOne.count());
    EXPECT_EQ(0, modify.count()) << "the add card never modifies";

    PlanViewIcon* card = wall->card(1);
    ASSERT_NE(nullptr, card);
    QSignalSpy cardClicks(card, &PlanViewIcon::clicked);
    // One press is enough on the add card but must do nothing on an ordinary one, which opens by
    // double click or by its button. Those two make the count of 2 below.
    QTest::mousePress(card, Qt::LeftButton);
    EXPECT_EQ(0, cardClicks.count());
    QTest::mouseDClick(card, Qt::LeftButton);
    card->modifyButton()->click();
    ASSERT_EQ(2, modify.count());
    EXPECT_EQ(1, modify.last().first().toInt());
    // The page opened the editor on it.
    EXPECT_EQ(page->editor(), page->stack()->currentWidget());
    EXPECT_EQ(QStringLiteral("Lobby"), left()->getPlanName());
}

TEST_F(PlanViewCards, TheSecondPressOfADoubleClickOnTheAddCardStartsNothing)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1)});
    makePage();
    PlanViewCardWidget* wall = page->cardList();
    QSignalSpy clicks(wall->addCard(), &PlanViewIcon::clicked);
    QSignalSpy newOne(wall, &PlanViewCardWidget::addNewPlanView);
    QSignalSpy modify(wall, &PlanViewCardWidget::modifyPlanViewSignal);
    // In the card's own coordinates, so the same point serves for the ordinary card further down;
    // only the global position is mapped anew.
    const QPoint centre = wall->addCard()->rect().center();
    // The event Qt delivers for the second press of a double click.
    QMouseEvent second(QEvent::MouseButtonDblClick, centre, wall->addCard()->mapToGlobal(centre), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    // Sent directly, because QTest::mouseDClick() would add ordinary presses, and those do start a
    // new plan view. Delivery is immediate, so the counts can be read at once.
    QApplication::sendEvent(wall->addCard(), &second);
    EXPECT_EQ(0, clicks.count());
    EXPECT_EQ(0, newOne.count());
    EXPECT_EQ(0, modify.count());
    EXPECT_EQ(page->cardList(), page->stack()->currentWidget()) << "the card wall stays shown";

    // An ordinary card's double click still opens it, once.
    PlanViewIcon* card = wall->card(1);
    ASSERT_NE(nullptr, card);
    QMouseEvent onCard(QEvent::MouseButtonDblClick, centre, card->mapToGlobal(centre), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &onCard);
    ASSERT_EQ(1, modify.count());
    EXPECT_EQ(1, modify.first().first().toInt());
    EXPECT_EQ(0, newOne.count());
}

TEST_F(PlanViewCards, EnabledBoxFollowsTheStoreAndAnnouncesChanges)
{
    storePlanView(1, QStringLiteral("On"), 4, {bind(1, 1, 1)});
    // The last argument is the stored switch value: 1 means disabled, and the default 0 enabled.
    storePlanView(2, QStringLiteral("Off"), 9, {bind(1, 1, 2)}, 0, 0, 1);
    makePage();
    PlanViewIcon* on = page->cardList()->card(1);
    PlanViewIcon* off = page->cardList()->card(2);
    ASSERT_TRUE(on && off);
    EXPECT_TRUE(on->enabledBox()->isChecked());
    EXPECT_FALSE(off->enabledBox()->isChecked());
    EXPECT_EQ(QStringLiteral("Disenable"), off->enabledBox()->text());
    QSignalSpy state(common, &CCommon::planviewCheckStateSignal);
    on->enabledBox()->click();
    ASSERT_EQ(1, state.count());
    EXPECT_EQ(1, state.first().at(0).toInt());
    // The second argument is the Qt check state, so unticked is 0 and ticked, further down, is 2
    // and not 1.
    EXPECT_EQ(0, state.first().at(1).toInt());
    EXPECT_EQ(QStringLiteral("Disenable"), on->enabledBox()->text());
    on->enabledBox()->click();
    EXPECT_EQ(2, state.last().at(1).toInt());
    EXPECT_EQ(QStringLiteral("Enable"), on->enabledBox()->text());
}

TEST_F(PlanViewCards, DeletingAsksThenRemovesEveryStoredTrace)
{
    storePlanView(1, QStringLiteral("Keep"), 4, {bind(1, 1, 1)});
    storePlanView(2, QStringLiteral("Drop"), 4, {bind(1, 2, 1), bind(2, 2, 2)});
    // Plan view 2 also gets a TV-wall screen row and a custom split on page 10002, so the deletion
    // has to reach a third table and a second database.
    PlanViewScreenRecord screen;
    screen.planViewId = 2;
    screen.tvSN = 1;
    screen.vscreenId = 1;
    PlanViewDatabase::instance()->addPlanViewTvScreen(screen);
    storeSplit(10002, 1, 1, 1, {{0, 0, 0, 1, 1}});
    makePage();
    QSignalSpy deleted(common, &CCommon::delPlanViewSignal);
    // Static, so the hook can use them without a capture and the answer can change between the two
    // clicks.
    static QString asked;
    static int answer = 0;
    PlanViewIcon::setQuestionHook([](const QString& text) {
        asked = text;
        return answer;
    });
    answer = ZMessageBox::No;
    page->cardList()->card(2)->deleteButton()->click();
    EXPECT_EQ(QStringLiteral("Delete the planview?"), asked);
    EXPECT_EQ(0, deleted.count());
    EXPECT_EQ(2, count("db_viewplan.db", "PlanViewTable"));

    answer = ZMessageBox::Yes;
    page->cardList()->card(2)->deleteButton()->click();
    QApplication::processEvents();
    ASSERT_EQ(1, deleted.count());
    EXPECT_EQ(2, deleted.first().first().toInt());
    EXPECT_EQ(QStringList({QStringLiteral("1")}), rows("db_viewplan.db", "select planviewId from PlanViewTable"));
    EXPECT_EQ(QStringList({QStringLiteral("1")}), rows("db_viewplan.db", "select planViewId from ChannelBindTable"));
    // count() gives -1 when the query returns nothing, so 0 here means that the table is still
    // there and empty.
    EXPECT_EQ(0, count("db_viewplan.db", "PlanViewScreenTable"));
    EXPECT_EQ(0, count("db_split.db", "table_wndsplit"));
    EXPECT_EQ(0, count("db_split.db", "table_wndsplitdetail"));
    // The log line still carries the name, although the facade no longer knows it after the
    // deletion.
    EXPECT_EQ(QStringList({QStringLiteral("1006|User admin delete the planview config(Drop)!")}),
              rows("db_log.db", "select type,log from table_log"));
    EXPECT_EQ(nullptr, page->cardList()->card(2));
    EXPECT_EQ(1, page->cardList()->cards().size());
    EXPECT_TRUE(common->GetPlanViewName(2).isEmpty());
}

TEST_F(PlanViewCards, AFailedDeletionKeepsRowsCardAndCache)
{
    storePlanView(1, QStringLiteral("Stays"), 4, {bind(1, 1, 1)});
    makePage();
    PlanViewIcon::setQuestionHook([](const QString&) { return int(ZMessageBox::Yes); });
    // With the screen table gone the deletion cannot finish. The plan view and its bindings live
    // in other tables and must both still be there afterwards, so a half-done deletion would show
    // in the counts below.
    ASSERT_TRUE(rows("db_viewplan.db", "alter table PlanViewScreenTable rename to Gone").isEmpty());
    QSignalSpy deleted(common, &CCommon::delPlanViewSignal);
    // The hook has already answered the question, so the box awaited here is the failure notice.
    ASSERT_TRUE(answeringBox([this] { page->cardList()->card(1)->deleteButton()->click(); }));
    EXPECT_TRUE(boxes.last().contains(QStringLiteral("could not be deleted")));
    EXPECT_EQ(0, deleted.count());
    EXPECT_EQ(1, count("db_viewplan.db", "PlanViewTable"));
    EXPECT_EQ(1, count("db_viewplan.db", "ChannelBindTable"));
    EXPECT_NE(nullptr, page->cardList()->card(1));
    EXPECT_EQ(QStringLiteral("Stays"), common->GetPlanViewName(1));
    EXPECT_EQ(0, count("db_log.db", "table_log"));
}

TEST_F(PlanViewCards, ACardRebuiltAwayDuringItsQuestionReportsNothing)
{
    storePlanView(1, QStringLiteral("Lobby"), 4, {bind(1, 1, 1)});
    makePage();
    static CCommon* facade = nullptr;
    facade = common;
    // While the question is open the wall rebuilds itself (a TV wall was enabled).
    PlanViewIcon::setQuestionHook([](const QString&) {
        emit facade->signalTvWallEnable();
        // Asks for the deferred deletions now, so a card that the rebuild gave to deleteLater() is
        // destroyed while its own click handler is still waiting for the answer.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(ZMessageBox::Yes);
    });
    QSignalSpy deleted(common, &CCommon::delPlanViewSignal);
    // A QPointer turns null when the card is destroyed, so the test can ask about it without
    // touching freed memory.
    QPointer<PlanViewIcon> old = page->cardList()->card(1);
    old->deleteButton()->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // The answer was Yes, but the card that asked is gone, so the deletion must not go on.
    EXPECT_EQ(0, deleted.count());
    EXPECT_EQ(1, count("db_viewplan.db", "PlanViewTable"));
    ASSERT_NE(nullptr, page->cardList()->card(1)) << "the rebuilt wall shows the plan view again";
}

TEST_F(PlanViewCards, NamesAreShownAsPlainText)
{
    const QString name = QStringLiteral("<img src=\"/etc/x.png\">");
    storePlanView(1, name, 4, {bind(1, 1, 1)});
    makePage();
    PlanViewIcon* card = page->cardList()->card(1);
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(Qt::PlainText, card->nameLabel()->textFormat());
    EXPECT_EQ(name, card->nameLabel()->text());
    // A tool tip has no text format to set and would render markup, so the name must be escaped
    // there, while the label can hold it unchanged.
    EXPECT_FALSE(card->nameLabel()->toolTip().contains(QStringLiteral("<img")));
    EXPECT_TRUE(card->nameLabel()->toolTip().contains(QStringLiteral("&lt;img")));
}

TEST_F(PlanViewCards, CardAreaFitsItsViewportOrItsCards)
{
    QWidget viewport;
    viewport.resize(420, 600);
    auto* area = new FlowLayoutWidget(&viewport);
    area->setCardSpacing();
    area->resize(420, 600);
    viewport.show();
    // Two cards side by side: one row, 400 high with the margins - below the viewport.
    for (int i = 0; i < 2; ++i) {
        auto* card = new QWidget;
        card->setFixedSize(180, 380);
        area->addWidget(card);
    }
    QApplication::processEvents();
    // The height of 10 is wrong on purpose: the area has to correct it to the larger of viewport
    // and content, here 600 against 10 + 380 + 10. The width changes by one pixel and back again
    // later.
    area->resize(421, 10); // the wall resizes its area whenever its own size changes
    QApplication::processEvents();
    EXPECT_EQ(600, area->height());
    // Two more in a second row: 10 + 380 + 2 + 498 + 10.
    for (int i = 0; i < 2; ++i) {
        auto* card = new QWidget;
        card->setFixedSize(180, 498);
        area->addWidget(card);
    }
    QApplication::processEvents();
    area->resize(420, 10);
    QApplication::processEvents();
    EXPECT_EQ(900, area->flowLayout()->contentHeight());
    // Now the content is the larger: 900 against the viewport's 600.
    EXPECT_EQ(900, area->height());
}

TEST_F(PlanViewCards, ANarrowWallStillLaysItsCardsInOneColumn)
{
    storePlanView(1, QStringLiteral("A"), 4, {bind(1, 1, 1)});
    makePage();
    page->cardList()->resize(100, 300);
    QApplication::processEvents();
    // Plan view 1 already has a card, and adding it again gives a second one. The list leaves out
    // the add card, hence 2.
    page->cardList()->addPlanViewCard(1);
    QApplication::processEvents();
    const QList<PlanViewIcon*> cards = page->cardList()->cards();
    ASSERT_EQ(2, cards.size());
    EXPECT_LT(page->cardList()->addCard()->y(), cards[0]->y());
    EXPECT_LT(cards[0]->y(), cards[1]->y()) << "one card per row";
    // bottom() is the card's last pixel row, so the area must reach at least that far down.
    EXPECT_GE(page->cardList()->cardArea()->height(), cards[1]->geometry().bottom()) << "the new card is not cut off";
}
