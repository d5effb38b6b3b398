/*
 * Checks a FlowLayout, which sets items side by side and starts a new row when the width runs out.
 * Most of the work is done by boxes with a fixed size hint: a test adds them to a host widget,
 * calls setGeometry directly and compares the result with worked numbers. Other tests cover
 * minimum sizes, refused items, spacing, calls back into the layout during a pass, and the slot
 * that unselects the other cards. The moc include at the end is needed because the card class has
 * its Q_OBJECT in this source file.
 */
#include "layout/FlowLayout.h"
#include "support/CoreTestSupport.h"

#include <QSpacerItem>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reports one size as both preferred and minimum size, so the expected positions follow from the
// numbers in the tables and not from fonts or style.
class Box : public QWidget
{
public:
    Box(QSize hint, QWidget* parent) : QWidget(parent), m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }
    void setHint(QSize hint)
    {
        m_hint = hint;
        // Tells the layout holding the box that its hint has changed, so that sizes are asked for
        // again.
        updateGeometry();
    }
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Calling an empty std::function throws, and boxes without a hook are resized as well.
        if (onResize)
            onResize();
    }

private:
    QSize m_hint;
};

} // namespace

// The event view's card: a class of this name that unselects through an invokable member.
class PreviewEventWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // A counter and not a flag, so that a test can tell one call from several.
    int unselected = 0;
public slots:
    void unselect() { ++unselected; }
signals:
    void clicked();
};

namespace {

TEST(FlowLayoutGeometry, PlacesItemsByTable)
{
    const struct
    {
        const char* name;
        int margin, h, v, width;
        QList<QSize> items;
        QList<QPoint> expected;
        // Covers the rows, the spacing between them and both margins: rows of 40 and 20 with a
        // spacing of 5 give 65, and an empty layout with margin 7 gives 14.
        int contentHeight;
    } cases[] = {
        {"wrap third", 0, 2, 2, 250, {{100, 30}, {100, 30}, {100, 30}}, {{0, 0}, {102, 0}, {0, 32}}, 62},
        // An item wraps once its end passes the last pixel column: 102 + 100 > 202 - 1.
        {"fits", 0, 2, 2, 203, {{100, 30}, {100, 30}}, {{0, 0}, {102, 0}}, 30},
        {"wraps", 0, 2, 2, 202, {{100, 30}, {100, 30}}, {{0, 0}, {0, 32}}, 62},
        {"row height is tallest", 0, 2, 5, 210, {{50, 10}, {50, 40}, {120, 20}}, {{0, 0}, {52, 0}, {0, 45}}, 65},
        {"margin", 4, 2, 2, 120, {{50, 10}, {50, 10}, {50, 10}}, {{4, 4}, {56, 4}, {4, 16}}, 30},
        {"wide first item stays on row one", 0, 2, 2, 50, {{80, 10}, {20, 10}, {20, 10}}, {{0, 0}, {0, 12}, {22, 12}}, 22},
        {"empty", 7, 2, 2, 100, {}, {}, 14},
    };
    // In the margin case the last usable column is 120 - 4 - 1 = 115. The second box ends at 56 +
    // 50 = 106 and stays, the third would end at 158 and moves down to y = 4 + 10 + 2 = 16. A box
    // too wide for the row is not wrapped when it comes first, as that would leave an empty row
    // above it.
    for (const auto& c : cases) {
        QWidget host;
        auto* layout = new FlowLayout(&host, c.margin, c.h, c.v);
        QList<Box*> boxes;
        for (const QSize& s : c.items) {
            boxes << new Box(s, &host);
            layout->addWidget(boxes.last());
        }
        // The pass runs at once, without showing the host. The height of 500 does not enter
        // contentHeight.
        layout->setGeometry(QRect(0, 0, c.width, 500));
        for (int i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i]->pos(), c.expected[i]) << c.name << " item " << i;
            EXPECT_EQ(boxes[i]->size(), c.items[i]) << c.name << " item " << i;
        }
        EXPECT_EQ(layout->contentHeight(), c.contentHeight) << c.name;
    }
}

TEST(FlowLayoutGeometry, MinimumSizeUsesCommonMargin)
{
    // The size is that of the largest box plus twice the common margin. Margins that differ count
    // as -1, so the first row gives 100 - 2 = 98 and 50 - 2 = 48, while margins of 4 add 8.
    const struct { QMargins margins; QSize expected; } cases[] = {
        {{25, 10, 10, 10}, {98, 48}},
        {{4, 4, 4, 4}, {108, 58}},
        {{0, 0, 0, 0}, {100, 50}},
    };
    for (const auto& c : cases) {
        QWidget host;
        auto* layout = new FlowLayout(&host, 0, 2, 2);
        layout->setContentsMargins(c.margins);
        layout->addWidget(new Box({100, 50}, &host));
        layout->addWidget(new Box({30, 20}, &host));
        EXPECT_EQ(layout->minimumSize(), c.expected);
        EXPECT_EQ(layout->sizeHint(), c.expected);
    }
}

// With no items the layout needs only twice its common margin (less 2 when the margins differ).
TEST(FlowLayoutGeometry, EmptyLayoutMinimumSizeIsItsMargins)
{
    const struct { QMargins margins; QSize expected; } cases[] = {
        {{0, 0, 0, 0}, {0, 0}},
        {{4, 4, 4, 4}, {8, 8}},
        {{25, 10, 10, 10}, {-2, -2}},
    };
    for (const auto& c : cases) {
        QWidget host;
        auto* layout = new FlowLayout(&host, 0, 2, 2);
        layout->setContentsMargins(c.margins);
        EXPECT_EQ(layout->minimumSize(), c.expected);
        EXPECT_EQ(layout->sizeHint(), c.expected);
    }
}

TEST(FlowLayoutItems, SpacersRefusedAndIndexBounds)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 0, 2, 2);
    layout->addItem(new QSpacerItem(10, 10));
    layout->addItem(nullptr);
    EXPECT_EQ(layout->count(), 0);
    auto* box = new Box({10, 10}, &host);
    layout->addWidget(box);
    EXPECT_EQ(layout->count(), 1);
    // With one item the only valid index is 0, and these are its two neighbours. A refused takeAt
    // must leave the count as it was.
    for (int bad : {-1, 1}) {
        EXPECT_EQ(layout->itemAt(bad), nullptr);
        EXPECT_EQ(layout->takeAt(bad), nullptr);
    }
    EXPECT_EQ(layout->count(), 1);
    EXPECT_EQ(layout->itemAt(0)->widget(), box);
    EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
    // takeAt hands the layout item to the caller, who deletes it. The box itself remains a child
    // of host.
    delete layout->takeAt(0);
    EXPECT_EQ(layout->count(), 0);
}

TEST(FlowLayoutSpacing, NegativeSpacingComesFromParentStyle)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 0, -1, -1);
    EXPECT_EQ(layout->horizontalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    EXPECT_EQ(layout->verticalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, &host));

    // Without a parent there is no style to ask, so the negative value comes back as -1. A spacing
    // that is not negative is used as given.
    FlowLayout orphan(nullptr, 0, -1, 3);
    EXPECT_EQ(orphan.horizontalSpacing(), -1);
    EXPECT_EQ(orphan.verticalSpacing(), 3);
}

// A widget whose resize asks the layout about its items must not hang the layout pass.
TEST(FlowLayoutReentry, ResizeDuringPassMayCallBackIntoLayout)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 0, 2, 2);
    auto* first = new Box({40, 10}, &host);
    auto* second = new Box({40, 10}, &host);
    layout->addWidget(first);
    layout->addWidget(second);
    host.resize(100, 100);
    // Qt holds back resize events of hidden widgets, so the host must be visible for the hook to
    // run inside the pass.
    host.show();
    // Starts at 0, so the 2 expected below also proves that the hook ran.
    int seen = 0;
    first->onResize = [&] {
        seen = layout->count();
        (void)layout->itemAt(1);
        (void)layout->minimumSize();
    };
    first->setHint({50, 10}); // the next pass resizes a visible widget
    layout->setGeometry(QRect(0, 0, 100, 100));
    EXPECT_EQ(seen, 2);
    // The first box is now 50 wide and the spacing is 2, so the second starts at 52.
    EXPECT_EQ(second->pos(), QPoint(52, 0));
}

TEST(FlowLayoutCards, OnlyTheClickedCardStaysSelected)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 0, 2, 2);
    QList<PreviewEventWidget*> cards;
    for (int i = 0; i < 3; ++i) {
        cards << new PreviewEventWidget(&host);
        layout->addWidget(cards.last());
        // The clicked signal has no argument, so the slot can learn which card to leave out only
        // from its sender.
        QObject::connect(cards.last(), &PreviewEventWidget::clicked, layout, &FlowLayout::unselectedOtrosItems);
    }
    emit cards[1]->clicked();
    EXPECT_EQ(cards[0]->unselected, 1);
    EXPECT_EQ(cards[1]->unselected, 0);
    EXPECT_EQ(cards[2]->unselected, 1);

    // Another sender type does nothing.
    QWidget other;
    // The sender here is a plain QWidget, so no card may be unselected and the count of 1 from the
    // click must stay.
    QObject::connect(&other, &QWidget::windowTitleChanged, layout, &FlowLayout::unselectedOtrosItems);
    other.setWindowTitle("x");
    EXPECT_EQ(cards[0]->unselected, 1);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}

#include "test_flow_layout.moc"
