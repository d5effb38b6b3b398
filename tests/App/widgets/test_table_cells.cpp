#include "support/CoreTestSupport.h"
#include "tablecells/CheckBox.h"
#include "tablecells/OperateButton.h"
#include "tablecells/OperatorGroupButton.h"
#include "tablecells/ZHeaderView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ZHeaderView, CheckStatesAndClicks)
{
    QTableView table;
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels({"", "Name", "IP"});
    table.setModel(&model);
    auto* header = new ZHeaderView(Qt::Horizontal, &table);
    table.setHorizontalHeader(header);
    table.resize(400, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));

    EXPECT_FALSE(header->setCheckState(Qt::Checked, 1)); // no state yet at column 0
    EXPECT_FALSE(header->setCheckState(Qt::Checked, -1));
    EXPECT_TRUE(header->setCheckState(Qt::PartiallyChecked, 0));
    EXPECT_TRUE(header->setCheckState(Qt::PartiallyChecked, 1));
    header->setCheckState(Qt::PartiallyChecked, 0);

    header->setCheckable(0, true);
    QSignalSpy changed(header, &ZHeaderView::signalCheckBoxStateChange);
    QSignalSpy sections(header, &QHeaderView::sectionClicked);
    const QPoint col0(header->sectionViewportPosition(0) + 5, header->height() / 2);
    const QPoint col2(header->sectionViewportPosition(2) + 5, header->height() / 2);
    const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (Qt::CheckState state : expected) {
        const int before = changed.count();
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, col0);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, col0);
        ASSERT_EQ(changed.count(), before + 1);
        EXPECT_EQ(changed.last().at(0).toInt(), int(state));
        EXPECT_EQ(changed.last().at(1).toInt(), 0);
        EXPECT_EQ(header->checkState(0), state);
    }
    const int sectionClicks = sections.count();
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, col2);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, col2);
    EXPECT_EQ(changed.count(), 3); // not checkable: only the section click
    EXPECT_GT(sections.count(), sectionClicks);
    EXPECT_EQ(sections.last().at(0).toInt(), 2);
}

TEST(CheckBoxCell, RowIdAndOperatorClicksOnly)
{
    const struct { const char* text; int row; } cases[] = {{"12", 12}, {"abc", 0}, {"-3", -3}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CheckBox(c.text).rowId(), c.row) << c.text;

    CheckBox cell("7");
    QSignalSpy spy(&cell, &CheckBox::stateChanged);
    cell.setCheckState(Qt::Checked);
    EXPECT_EQ(cell.checkState(), Qt::Checked);
    EXPECT_EQ(spy.count(), 0);
    cell.innerCheckBox()->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
    EXPECT_FALSE(spy.at(0).at(1).toBool());
    cell.setData(3, QStringLiteral("device"));
    EXPECT_EQ(cell.data(3).toString(), QStringLiteral("device"));
}

TEST(OperatorGroupButton, SignalsCarryRowAndRemovalKeepsRowCentred)
{
    OperatorGroupButton row(5);
    const struct { OperateButton* button; void (OperatorGroupButton::*signal)(int); } cases[] = {
        {row.deleteButton(), &OperatorGroupButton::deleteClicked},
        {row.modifyButton(), &OperatorGroupButton::modifyClicked},
        {row.settingButton(), &OperatorGroupButton::operatordevice},
        {row.upgradeButton(), &OperatorGroupButton::upgradedevice},
    };
    for (const auto& c : cases) {
        QSignalSpy spy(&row, c.signal);
        c.button->button()->click();
        EXPECT_EQ(spy.count(), 0); // the click arrives from the event loop
        ASSERT_TRUE(spy.wait(2000));
        EXPECT_EQ(spy.at(0).at(0).toInt(), 5);
    }
    row.removeDeleteButton();
    row.removeUpgradeButton();
    EXPECT_TRUE(row.deleteButton()->isHidden());
    EXPECT_EQ(row.rowLayout()->count(), 4); // stretch, modify, setting, stretch
    EXPECT_EQ(row.rowLayout()->itemAt(1)->widget(), row.modifyButton());
    row.setLabelColor("#ff0000");
    EXPECT_EQ(row.styleSheet(), QStringLiteral("QLabel{ color:#ff0000; }"));
    EXPECT_TRUE(row.modifyButton()->button()->styleSheet().contains("url(:/resourceManage/modify_press)"));
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
