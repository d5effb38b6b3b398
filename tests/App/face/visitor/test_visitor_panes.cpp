// The registration panes and the manual release and refusal dialogs, and the visitor page
// itself: its tabs, its title bar as a window of its own and its painting.
#include "personsupport/PersonPagesSupport.h"

#include "AccessOperatorWidget.h"
#include "AccessRegisterWidget.h"
#include "MatchResultWidget.h"
#include "PersonalInfoWidget.h"
#include "RefuseAccessWidget.h"
#include "RegisterIcon.h"
#include "VisitorCaptureWidget.h"
#include "VisitorCtrlBar.h"
#include "VisitorLogingQueryWidget.h"
#include "VisitorRegisterListWidget.h"
#include "VisitorSystemWidget.h"
#include "picturebuttons/PushButton.h"
#include "support/ShellTestSupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstring>

using namespace facetest;

namespace {

FaceWorld* world = nullptr;

class VisitorPanes : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new FaceWorld; }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
};

TEST_F(VisitorPanes, TheCaptureListKeepsTheTwentyNewestAndReadsTheTimeAsMade)
{
    const QString picture = FaceWorld::writePicture(world->storeRoot() + QStringLiteral("/p.jpg"), Qt::yellow);
    VisitorRegisterListWidget list;
    for (int i = 1; i <= 21; ++i)
        list.addCaptureFile(QStringLiteral("t%1").arg(i), picture);
    ASSERT_EQ(list.entries().size(), 20);
    EXPECT_EQ(list.entries().first()->timeText(), QStringLiteral("Time:t21"));
    EXPECT_EQ(list.entries().last()->timeText(), QStringLiteral("Time:t2"));
    EXPECT_TRUE(list.entries().first()->hasPicture());
    EXPECT_EQ(list.entries().at(1)->pos(), QPoint(6, 5 + 190));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    list.addCaptureData(QStringLiteral("2026"), bytes.constData(), bytes.size());
    EXPECT_EQ(list.entries().first()->timeText(), QStringLiteral("Time2026"));
    EXPECT_TRUE(list.entries().first()->hasPicture());
    EXPECT_EQ(list.entries().size(), 20);
}

TEST_F(VisitorPanes, TheCapturePaneKeepsItsPictureWhenAFileDoesNotLoad)
{
    VisitorCaptureWidget pane;
    const QString picture = FaceWorld::writePicture(world->storeRoot() + QStringLiteral("/c.jpg"), Qt::yellow, 640, 480);
    pane.showCaptureFile(picture);
    const QImage shown = pane.pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(shown.size(), QSize(300, 225));
    pane.showCaptureFile(world->storeRoot() + QStringLiteral("/missing.jpg"));
    EXPECT_EQ(pane.pictureLabel()->pixmap(Qt::ReturnByValue).toImage(), shown);
    pane.setCaptureInfo(QStringLiteral("2026:12:18:10:00:00"), QStringLiteral("<b>Go out</b>"));
    EXPECT_EQ(pane.infoLabel()->text(), QStringLiteral("Time:2026:12:18:10:00:00 Type:<b>Go out</b>"));
    EXPECT_EQ(pane.infoLabel()->textFormat(), Qt::PlainText);
}

TEST_F(VisitorPanes, TheMatchPictureFollowsAQuarterOfThePaneWidth)
{
    struct Case { int width; QSize picture; };
    const Case cases[] = {{600, {200, 150}}, {803, {200, 150}}, {1000, {250, 187}}, {1600, {400, 300}}};
    MatchResultWidget pane;
    pane.show();
    for (const Case& c : cases) {
        pane.resize(c.width, 600);
        EXPECT_EQ(pane.pictureSize(), c.picture) << c.width;
        EXPECT_TRUE(shelltest::waitFor([&] { return pane.pictureLabel()->size() == c.picture; })) << c.width;
        EXPECT_EQ(pane.pictureLabel()->pixmap(Qt::ReturnByValue).size(), c.picture) << c.width;
    }
}

TEST_F(VisitorPanes, PersonFieldsShowStoredTextsAsTypedAndKeepAnUnknownType)
{
    PersonalInfoWidget info;
    auto p = std::make_unique<PersonRecord>();
    std::strncpy(p->name, "<img src=x onerror=y>", sizeof p->name - 1);
    std::strncpy(p->company, "Smith & Sons <i>", sizeof p->company - 1);
    p->type = 2;
    p->sex = 0;
    info.setPersonInfo(p.get());
    EXPECT_EQ(info.nameText(), QStringLiteral("<img src=x onerror=y>"));
    EXPECT_EQ(info.companyText(), QStringLiteral("Smith & Sons <i>"));
    EXPECT_EQ(info.typeText(), QStringLiteral("Passport"));
    EXPECT_EQ(info.sexText(), QStringLiteral("Male"));
    for (QLabel* label : info.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('<'))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    struct Case { int type; const char* shown; };
    const Case cases[] = {{1, "ID"}, {3, "License"}, {4, "License"}, {0, "License"}, {2, "Passport"}};
    for (const Case& c : cases) {
        p->type = c.type;
        info.setPersonInfo(p.get());
        EXPECT_EQ(info.typeText(), QString::fromLatin1(c.shown)) << c.type;
    }
    info.setMemoText(QStringLiteral("<b>memo</b>"));
    EXPECT_EQ(info.memoText(), QStringLiteral("<b>memo</b>"));
    info.clearInfo();
    EXPECT_TRUE(info.nameText().isEmpty());
    EXPECT_TRUE(info.memoText().isEmpty());
}

TEST_F(VisitorPanes, ThePassDialogShowsRowsByReasonEmitsOnOkAndStartsEmptyAgain)
{
    AccessOperatorWidget panel;
    AccessRegisterWidget* dialog = panel.passDialog();
    QSignalSpy passes(&panel, &AccessOperatorWidget::passSignal);
    panel.releaseButton()->click();
    ASSERT_TRUE(dialog->isVisible());
    auto visibleRows = [&] {
        int n = 0;
        for (QWidget* w : dialog->visitorRows())
            n += w->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visibleRows(), 0);
    EXPECT_FALSE(dialog->memoEdit()->isVisible());
    dialog->reasonBox()->setCurrentIndex(2);
    EXPECT_EQ(visibleRows(), 12);
    dialog->lineFields().first()->setText(QStringLiteral("Zoe"));
    dialog->reasonBox()->setCurrentIndex(1);
    EXPECT_EQ(visibleRows(), 0);
    EXPECT_TRUE(dialog->memoEdit()->isVisible());
    dialog->memoEdit()->setPlainText(QStringLiteral("note"));
    dialog->cancelButton()->click();
    EXPECT_EQ(passes.count(), 0);
    EXPECT_FALSE(dialog->isVisible());
    panel.releaseButton()->click();
    EXPECT_EQ(dialog->reasonBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog->memoEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(dialog->lineFields().first()->text().isEmpty());
    // "Ok" at "Select" still releases.
    dialog->okButton()->click();
    EXPECT_EQ(passes.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(VisitorPanes, TheRefusalDialogClosesEmptiedAndReleasesNothing)
{
    AccessOperatorWidget panel;
    QSignalSpy passes(&panel, &AccessOperatorWidget::passSignal);
    RefuseAccessWidget* dialog = panel.refuseDialog();
    QSignalSpy refusals(dialog, &RefuseAccessWidget::refuseSignal);
    panel.refuseButton()->click();
    ASSERT_TRUE(dialog->isVisible());
    dialog->reasonEdit()->setPlainText(QStringLiteral("no badge"));
    dialog->okButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(refusals.count(), 1);
    EXPECT_EQ(passes.count(), 0);
    EXPECT_TRUE(dialog->reasonEdit()->toPlainText().isEmpty());
}

TEST_F(VisitorPanes, TheVisitorPageSwitchesTabsAndPaintsItsTitleBandWhenStandalone)
{
    VisitorSystemWidget page;
    page.resize(1220, 768);
    page.show();
    EXPECT_EQ(page.pages()->currentIndex(), 0);
    page.logPage()->stopEdit()->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    page.ctrlBar()->recordButton()->click();
    EXPECT_EQ(page.pages()->currentIndex(), 1);
    EXPECT_GT(page.logPage()->stopEdit()->dateTime().date().year(), 2020);
    page.ctrlBar()->registerButton()->click();
    EXPECT_EQ(page.pages()->currentIndex(), 0);
    EXPECT_FALSE(titleButton(&page, QStringLiteral("Close"))->isVisible());
    page.enterStandalone();
    EXPECT_TRUE(titleButton(&page, QStringLiteral("Close"))->isVisible());
    EXPECT_EQ(titleButton(&page, QStringLiteral("Close"))->geometry().right(), page.width() - 1);
    const QImage shot = page.grab().toImage();
    EXPECT_EQ(shot.pixelColor(600, 20), QColor(7, 130, 237));
    EXPECT_EQ(shot.pixelColor(600, 42), QColor(QStringLiteral("#dde0e0")));
    QSignalSpy closes(&page, &VisitorSystemWidget::closeWindow);
    page.minAndMaxClicked();
    EXPECT_TRUE(page.isMaximised());
    page.closeClicked();
    EXPECT_FALSE(page.isMaximised());
    EXPECT_EQ(titleButton(&page, QStringLiteral("Max"))->toolTip(), QStringLiteral("Max"));
    EXPECT_EQ(closes.count(), 1);
    page.leaveStandalone();
    EXPECT_FALSE(titleButton(&page, QStringLiteral("Close"))->isVisible());
    const QImage docked = page.grab().toImage();
    EXPECT_EQ(docked.pixelColor(600, 2), QColor(QStringLiteral("#dde0e0")));
    EXPECT_EQ(docked.pixelColor(600, 20), QColor(Qt::white));
}

} // namespace

int main(int argc, char** argv)
{
    return shelltest::runAllTests(argc, argv);
}
