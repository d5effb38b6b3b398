#include "support/CoreTestSupport.h"
#include "support/inputw_theme.h"

#include "hostservices/PlanViewSource.h"
#include "planview/ViewWidget.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The core's plan-view cache as the list sees it, with a record of write-backs.
class FakePlanViews : public PlanViewSource, public PlanViewStore
{
public:
    FakePlanViews()
    {
        PlanViewSource::install(this);
        PlanViewStore::install(this);
    }
    ~FakePlanViews() override
    {
        PlanViewSource::install(nullptr);
        PlanViewStore::install(nullptr);
    }
    void add(int planviewId, const QString& name, int switchState)
    {
        PlanViewInfo info;
        info.id = planviewId + 100;
        info.planviewId = planviewId;
        info.name = name;
        info.switchState = switchState;
        info.wndNum = 4;
        cache.append(info);
    }
    PlanViewInfo* find(int planviewId)
    {
        for (PlanViewInfo& info : cache)
            if (info.planviewId == planviewId)
                return &info;
        return nullptr;
    }
    QList<PlanViewInfo> planViewList() const override { return cache; }
    bool planViewById(int planviewId, PlanViewInfo& out) const override
    {
        for (const PlanViewInfo& info : cache) {
            if (info.planviewId == planviewId) {
                out = info;
                return true;
            }
        }
        return false;
    }
    void modifyPlanView(int planviewId, const PlanViewInfo& rec) override
    {
        if (PlanViewInfo* info = find(planviewId))
            *info = rec;
    }
    void modifyStoredPlanView(int planviewId, const PlanViewInfo& rec) override
    {
        stored.append(qMakePair(planviewId, rec));
    }

    QList<PlanViewInfo> cache;
    QList<QPair<int, PlanViewInfo>> stored;
};

QStringList visibleNames(const ViewWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (!list.topLevelItem(i)->isHidden())
            names << list.topLevelItem(i)->text(0);
    return names;
}

QTreeWidgetItem* itemNamed(const ViewWidget& list, const QString& name)
{
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == name)
            return list.topLevelItem(i);
    return nullptr;
}

class ViewWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        views.add(1, QStringLiteral("abc"), 0);
        views.add(2, QStringLiteral("xAB"), 0);
        views.add(3, QStringLiteral("hidden"), 1);
        views.add(12, QStringLiteral("lobby"), 0);
        list = std::make_unique<ViewWidget>();
    }
    FakePlanViews views;
    std::unique_ptr<ViewWidget> list;
};

TEST_F(ViewWidgetTest, BuildsOneItemPerPlanViewAndHidesSwitchedOffOnes)
{
    ASSERT_EQ(list->topLevelItemCount(), 4);
    QTreeWidgetItem* lobby = list->topLevelItem(3);
    EXPECT_EQ(lobby->type(), ViewWidget::kPlanViewItemType);
    EXPECT_EQ(lobby->text(0), QStringLiteral("lobby"));
    EXPECT_EQ(lobby->toolTip(0), QStringLiteral("lobby"));
    EXPECT_EQ(lobby->data(0, Qt::UserRole).toInt(), 12);
    EXPECT_EQ(visibleNames(*list), (QStringList{"abc", "xAB", "lobby"}));
    EXPECT_TRUE(list->isHeaderHidden());
    EXPECT_EQ(list->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(list->styleSheet().contains(QStringLiteral("ViewWidget{background-color:rgb(40,50,60)")));
    EXPECT_TRUE(list->styleSheet().contains(QStringLiteral("QTreeView::item:selected{color:#ffffff;background-color:rgb(70,80,90);}")));
}

TEST_F(ViewWidgetTest, SwitchingOnShowsAndWritesBackSwitchZero)
{
    QSignalSpy selected(list.get(), &ViewWidget::currentSelectPlanviewId);
    emit views.planviewCheckStateSignal(3, 1);
    EXPECT_FALSE(itemNamed(*list, "hidden")->isHidden());
    EXPECT_EQ(views.find(3)->switchState, 0);
    ASSERT_EQ(views.stored.size(), 1);
    EXPECT_EQ(views.stored[0].first, 3);
    EXPECT_EQ(views.stored[0].second.switchState, 0);
    EXPECT_EQ(views.stored[0].second.name, QStringLiteral("hidden"));
    EXPECT_EQ(views.stored[0].second.wndNum, 4); // the rest of the record is kept
    // The first visible plan view is selected and reported.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
}

TEST_F(ViewWidgetTest, SwitchingOffSelectsTheFirstStillVisiblePlanView)
{
    list->topLevelItem(3)->setSelected(true);
    QSignalSpy selected(list.get(), &ViewWidget::currentSelectPlanviewId);
    emit views.planviewCheckStateSignal(1, 0);
    EXPECT_TRUE(itemNamed(*list, "abc")->isHidden());
    EXPECT_EQ(views.find(1)->switchState, 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(itemNamed(*list, "xAB")->isSelected());
    EXPECT_FALSE(itemNamed(*list, "lobby")->isSelected());
}

TEST_F(ViewWidgetTest, NothingVisibleEmitsNothingAndAnEmptyListEmitsZero)
{
    for (int id : {1, 2, 12})
        views.find(id)->switchState = 1;
    emit views.signalTvWallEnable(); // rebuild: all hidden now
    QSignalSpy selected(list.get(), &ViewWidget::currentSelectPlanviewId);
    emit views.planviewCheckStateSignal(2, 0);
    EXPECT_EQ(selected.count(), 0);

    views.cache.clear();
    emit views.signalTvWallEnable();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    emit views.planviewCheckStateSignal(2, 1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 0);
}

TEST_F(ViewWidgetTest, UnknownPlanViewIsNeverWrittenBack)
{
    views.cache.removeAt(0); // plan view 1 left the cache but its item is still listed
    emit views.planviewCheckStateSignal(1, 1);
    EXPECT_TRUE(views.stored.isEmpty());
}

TEST_F(ViewWidgetTest, TextFilterIsCaseSensitiveAndClearingRestores)
{
    list->setFilter(true, QStringLiteral("ab"));
    list->filterItems(true, QStringLiteral("ab"));
    EXPECT_EQ(visibleNames(*list), (QStringList{"abc"}));

    list->setFilter(false, QString());
    list->filterItems(false, QString());
    EXPECT_EQ(visibleNames(*list), (QStringList{"abc", "xAB", "lobby"}));
}

TEST_F(ViewWidgetTest, AddModifyAndDeleteFollowTheCacheAndKeepTheFilter)
{
    list->setFilter(true, QStringLiteral("lo"));
    list->filterItems(true, QStringLiteral("lo"));

    views.add(20, QStringLiteral("hall"), 0);
    emit views.addNewViewSuccessSignal(20);
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_TRUE(itemNamed(*list, "hall")->isHidden()); // the filter applies to the new item

    views.add(21, QStringLiteral("lot"), 0);
    emit views.addNewViewSuccessSignal(21);
    EXPECT_EQ(visibleNames(*list), (QStringList{"lobby", "lot"}));

    emit views.addNewViewSuccessSignal(99); // not cached: no phantom item
    EXPECT_EQ(list->topLevelItemCount(), 6);

    views.find(20)->name = QStringLiteral("long hall");
    emit views.modifyPlanviewSuccessSignal(20);
    EXPECT_EQ(itemNamed(*list, "long hall")->toolTip(0), QStringLiteral("long hall"));
    EXPECT_EQ(visibleNames(*list), (QStringList{"lobby", "long hall", "lot"}));

    emit views.delPlanViewSignal(12);
    EXPECT_EQ(itemNamed(*list, "lobby"), nullptr);
    EXPECT_EQ(list->topLevelItemCount(), 5);
    emit views.delPlanViewSignal(12); // gone already: nothing happens
    EXPECT_EQ(list->topLevelItemCount(), 5);
}

TEST_F(ViewWidgetTest, PressReportsTheIdAndKeysAreSixDigitsAndType)
{
    QSignalSpy selected(list.get(), &ViewWidget::currentSelectPlanviewId);
    emit list->itemPressed(list->topLevelItem(3), 0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 12);

    EXPECT_EQ(ViewWidget::planViewKey(12), QStringLiteral("0000123"));
    QString key = QStringLiteral("untouched");
    list->currentPlanviewKey(key);
    EXPECT_EQ(key, QStringLiteral("untouched"));
    list->setCurrentItem(list->topLevelItem(3));
    list->currentPlanviewKey(key);
    EXPECT_EQ(key, QStringLiteral("0000123"));

    list->clearSelection();
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_TRUE(list->selectedItems().isEmpty());
}

TEST_F(ViewWidgetTest, DoubleClicksAreDebouncedForTwoSeconds)
{
    QSignalSpy opened(list.get(), &ViewWidget::planviewDoubleClicked);
    QTreeWidgetItem* lobby = list->topLevelItem(3);
    auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i)
            QMetaObject::invokeMethod(list.get(), "timeoutSlot");
    };

    emit list->itemDoubleClicked(lobby, 0);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), QStringLiteral("0000123"));

    emit list->itemDoubleClicked(lobby, 0); // at once, before the first tick
    ticks(10);                               // 1 s later
    emit list->itemDoubleClicked(lobby, 0);
    EXPECT_EQ(opened.count(), 1);

    ticks(11); // 2.1 s: the debounce has run out
    emit list->itemDoubleClicked(lobby, 0);
    EXPECT_EQ(opened.count(), 2);

    emit list->itemDoubleClicked(nullptr, 0);
    EXPECT_EQ(opened.count(), 2);
}

TEST_F(ViewWidgetTest, DebounceRunsOutOnItsOwnTimer)
{
    QSignalSpy opened(list.get(), &ViewWidget::planviewDoubleClicked);
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    ASSERT_TRUE(coretest::waitFor(
        [&] {
            emit list->itemDoubleClicked(list->topLevelItem(0), 0);
            return opened.count() == 2;
        },
        10000));
}

TEST_F(ViewWidgetTest, DragCarriesTextAndKeyAndAPictureOfTheName)
{
    views.add(7, QStringLiteral("gate"), 0);
    emit views.addNewViewSuccessSignal(7);
    QTreeWidgetItem* gate = itemNamed(*list, "gate");
    ASSERT_NE(gate, nullptr);
    std::unique_ptr<QMimeData> mime(list->createDragMimeData(gate));
    EXPECT_EQ(mime->text(), QStringLiteral("planview-7"));
    EXPECT_EQ(mime->data(QStringLiteral("PlanView-text")), QByteArray("0000073"));

    const QPixmap picture = list->createDragPixmap(gate);
    EXPECT_EQ(picture.height(), 16);
    EXPECT_EQ(picture.width(), QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("gate")) + 22);
    EXPECT_EQ(picture.toImage().pixelColor(0, 0).alpha(), 0); // no icon: transparent
}

TEST(ViewWidgetWithoutCore, StaysEmptyWithoutAnInstalledCache)
{
    ViewWidget list;
    EXPECT_EQ(list.topLevelItemCount(), 0);
    list.filterItems(true, QStringLiteral("x"));
    list.planviewCheckStateSlot(1, 1);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::AddGlobalTestEnvironment(new InputwThemeEnvironment);
    return coretest::runAllTests(argc, argv);
}
