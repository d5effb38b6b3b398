#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"
#include "support/CoreTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Seen
{
    QStringList buttons;
    QStringList labels;
    bool checkBoxVisible = false;
    bool stayOnTop = false;
};

// Runs action on the box once it is shown modally, then returns what showMessage returned.
int showAnd(const QString& text, int mask, const QString& title, int autoClose,
            const std::function<void(QWidget*)>& action, Seen* seen = nullptr)
{
    coretest::onNextModal([=](QWidget* box) {
        if (seen) {
            for (ZPressButton* b : box->findChildren<ZPressButton*>())
                seen->buttons << b->text();
            for (QLabel* l : box->findChildren<QLabel*>())
                seen->labels << l->text();
            seen->checkBoxVisible = !box->findChild<QCheckBox*>()->isHidden();
            seen->stayOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        }
        if (action)
            action(box);
    });
    return ZMessageBox::showMessage(text, mask, title, autoClose);
}

std::function<void(QWidget*)> clickButton(const QString& text, bool tick = false)
{
    return [=](QWidget* box) {
        if (tick)
            box->findChild<QCheckBox*>()->setChecked(true);
        for (ZPressButton* b : box->findChildren<ZPressButton*>())
            if (b->text() == text) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << qPrintable(text);
        box->close();
    };
}

void pressEscape(QWidget* box)
{
    QTest::keyClick(box, Qt::Key_Escape);
}

TEST(ZMessageBox, ResultCodesByTable)
{
    const struct
    {
        const char* name;
        int mask;
        std::function<void(QWidget*)> action;
        int expected;
    } cases[] = {
        {"notice OK", 0x400, clickButton("OK"), 0x400},
        {"question Yes", 0x14000, clickButton("Yes"), 0x4000},
        {"question No", 0x14000, clickButton("No"), 0x10000},
        {"question Escape is neither", 0x14000, pressEscape, 0x400},
        {"check box ticked, Yes", 0x10014000, clickButton("Yes", true), 0x10004000},
        {"check box unticked, No", 0x10014000, clickButton("No"), 0x10000},
        {"check box ticked, Escape", 0x10014000, [](QWidget* b) {
             b->findChild<QCheckBox*>()->setChecked(true);
             pressEscape(b);
         }, 0x10000400},
        {"OK and No", 0x10400, clickButton("No"), 0x10000},
        {"no buttons, closed from outside", 0, [](QWidget* b) { b->close(); }, 0x400},
        {"unknown bits ignored", 0x0800 | 0x400, clickButton("OK"), 0x400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(showAnd("message", c.mask, QString(), 0, c.action), c.expected) << c.name;
}

TEST(ZMessageBox, ButtonsTitleMessageAndCheckBox)
{
    const struct { int mask; QStringList buttons; bool checkBox; } cases[] = {
        {0x400, {"OK"}, false},
        {0x14000, {"Yes", "No"}, false},
        {0x10014000, {"Yes", "No"}, true},
        {0x10400, {"OK", "No"}, false},
        {0, {}, false},
    };
    for (const auto& c : cases) {
        Seen seen;
        showAnd("Disk full", c.mask, QString(), 0, [](QWidget* b) { b->close(); }, &seen);
        EXPECT_EQ(seen.buttons, c.buttons) << c.mask;
        EXPECT_EQ(seen.checkBoxVisible, c.checkBox) << c.mask;
        EXPECT_TRUE(seen.labels.contains("Notice"));
        EXPECT_TRUE(seen.labels.contains("    Disk full    "));
        EXPECT_TRUE(seen.stayOnTop);
    }
    Seen titled;
    showAnd("x", 0x400, "Warning", 0, [](QWidget* b) { b->close(); }, &titled);
    EXPECT_TRUE(titled.labels.contains("Warning"));
    EXPECT_FALSE(titled.labels.contains("Notice"));
}

// Every line of a message stands four spaces in from the box's left edge: the language
// question's second line was drawn from the edge itself.
TEST(ZMessageBox, EveryLineOfTheMessageStandsInFromTheEdge)
{
    const QString text = QStringLiteral("Switching languages will restart the client,\ndetermine if you want to do it");
    int top = -1, bottom = -1, indent = 0, labelLeft = 0;
    showAnd(text, 0x14000, QString(), 0, [&](QWidget* box) {
        QLabel* message = nullptr;
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral("determine")))
                message = l;
        if (!message) {
            ADD_FAILURE() << "no message label";
            box->close();
            return;
        }
        const QImage shot = box->grab().toImage();
        const QRect area = message->geometry();
        labelLeft = area.left();
        indent = message->fontMetrics().horizontalAdvance(QStringLiteral("    "));
        QList<int> inkRows;
        QMap<int, int> leftmost;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (qGray(shot.pixel(x, y)) > 160) {
                    inkRows << y;
                    leftmost[y] = x;
                    break;
                }
            }
        }
        if (inkRows.isEmpty()) {
            ADD_FAILURE() << "no text drawn";
            box->close();
            return;
        }
        const int middle = (inkRows.first() + inkRows.last()) / 2;
        for (int y : inkRows) {
            int& side = y < middle ? top : bottom;
            side = side < 0 ? leftmost[y] : qMin(side, leftmost[y]);
        }
        box->close();
    });
    ASSERT_GE(top, 0);
    ASSERT_GE(bottom, 0);
    EXPECT_GE(top - labelLeft, indent - 2) << "first line";
    EXPECT_GE(bottom - labelLeft, indent - 2) << "second line";
}

TEST(ZMessageBox, AutoCloseReturnsOkUnlessAnsweredFirst)
{
    // Nobody answers: the timer closes the box.
    EXPECT_EQ(showAnd("auto", 0x14000, QString(), 150, nullptr), 0x400);
    // An answer before the timer wins, and the later timer has nothing left to close.
    EXPECT_EQ(showAnd("auto", 0x14000, QString(), 60000, clickButton("Yes")), 0x4000);
    // A box without buttons still closes by itself.
    EXPECT_EQ(showAnd("auto", 0, QString(), 100, nullptr), 0x400);
}

TEST(ZMessageBox, DragMovesTheBox)
{
    QPoint before, after;
    showAnd("drag", 0x400, QString(), 0, [&](QWidget* box) {
        before = box->pos();
        QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(box->mapToGlobal(QPoint(10, 10)) + QPoint(30, 20)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &move);
        after = box->pos();
        QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        box->close();
    });
    EXPECT_EQ(after - before, QPoint(30, 20));
}

// Counts the times a widget is raised (each raise sends it a z-order change).
class RaiseCounter : public QObject
{
public:
    int raised = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++raised;
        return false;
    }
};

TEST(ZMessageBox, OpensAsADialogOfTheWindowThatAsksModalForTheWholeProgram)
{
    QWidget owner;
    owner.resize(400, 300);
    auto* inside = new QWidget(&owner);
    owner.show();
    // A widget inside the window that asks gives the window as the owner.
    for (QWidget* asking : {&owner, inside}) {
        QWidget* parent = nullptr;
        Qt::WindowType type = Qt::Widget;
        Qt::WindowModality modality = Qt::NonModal;
        coretest::onNextModal([&](QWidget* box) {
            parent = box->parentWidget();
            type = box->windowType();
            modality = box->windowModality();
            box->close();
        });
        ZMessageBox::showMessage("asked", ZMessageBox::Yes | ZMessageBox::No, QString(), 0, asking);
        EXPECT_EQ(parent, &owner);
        EXPECT_EQ(type, Qt::Dialog) << "a window of its own, not a widget inside its owner";
        EXPECT_EQ(modality, Qt::ApplicationModal);
    }
}

// A window closed in the same turn of the event loop that asks (deleted on close, its deletion
// waiting for the box's own loop) owns no box: the box comes up without it, is seen and
// answered, and returns the button pressed instead of going with the window and reading as OK.
TEST(ZMessageBox, AWindowClosedInTheSameTurnOwnsNoBoxAndTheAnswerIsKept)
{
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(400, 300);
    window->show();
    QPointer<QWidget> watch(window);
    bool seen = false;
    QWidget* parent = window;
    coretest::onNextModal([&](QWidget* box) {
        seen = box->isVisible();
        parent = box->parentWidget();
        clickButton("No")(box);
    });
    window->close();
    const int result = ZMessageBox::showMessage("asked", ZMessageBox::Yes | ZMessageBox::No, QString(), 0, window);
    EXPECT_TRUE(seen) << "the box went before it was seen";
    EXPECT_EQ(parent, nullptr) << "owned by a closed window";
    EXPECT_EQ(result, static_cast<int>(ZMessageBox::No));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()) << "the closed window was never deleted";
}

// Without a window manager nothing keeps a modal box above the windows it blocks: a window
// that the program shows or raises while the box is up (an alarm window on every new alarm)
// would cover it, and the mouse could reach nothing. The box raises itself again.
TEST(ZMessageBox, RaisesItselfAgainOverAWindowShownOrRaisedWhileItIsUp)
{
    const struct
    {
        const char* name;
        std::function<void(QWidget* owner, QWidget* other, QWidget* box)> action;
        bool raisedAgain;
    } cases[] = {
        {"its owner raised", [](QWidget* owner, QWidget*, QWidget*) { owner->raise(); }, true},
        {"its owner shown again", [](QWidget* owner, QWidget*, QWidget*) {
             owner->hide();
             owner->show();
         }, true},
        {"another window shown", [](QWidget*, QWidget* other, QWidget*) { other->show(); }, true},
        {"another window raised", [](QWidget*, QWidget* other, QWidget*) {
             other->show();
             QApplication::processEvents();
             other->raise();
         }, true},
        {"a child widget of the owner raised", [](QWidget* owner, QWidget*, QWidget*) {
             owner->findChild<QWidget*>()->raise();
         }, false},
        {"a pop-up of the box itself", [](QWidget*, QWidget*, QWidget* box) {
             auto* list = new QWidget(box, Qt::Popup);
             list->resize(50, 50);
             list->show();
             QApplication::processEvents();
             list->close();
         }, false},
    };
    for (const auto& c : cases) {
        QWidget owner;
        owner.resize(400, 300);
        new QWidget(&owner);
        new QWidget(&owner);
        QWidget other;
        other.resize(200, 200);
        owner.show();
        int raised = -1;
        coretest::onNextModal([&](QWidget* box) {
            RaiseCounter counter;
            box->installEventFilter(&counter);
            c.action(&owner, &other, box);
            // The box raises itself once the window's own show or raise has gone through.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            raised = counter.raised;
            box->removeEventFilter(&counter);
            box->close();
        });
        ZMessageBox::showMessage("held", ZMessageBox::Ok, QString(), 0, &owner);
        EXPECT_EQ(raised > 0, c.raisedAgain) << c.name << ": raised " << raised << " times";
    }
}

TEST(ZMessageBox, ABoxOpenedOverAnotherStaysAboveIt)
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    int outerRaised = -1, innerRaised = -1;
    coretest::onNextModal([&](QWidget* outer) {
        RaiseCounter outerCounter;
        outer->installEventFilter(&outerCounter);
        coretest::onNextModal([&](QWidget* inner) {
            RaiseCounter innerCounter;
            inner->installEventFilter(&innerCounter);
            // The older box is raised: the box that waits for its answer goes over it again.
            outer->raise();
            owner.raise();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            outerRaised = outerCounter.raised;
            innerRaised = innerCounter.raised;
            inner->removeEventFilter(&innerCounter);
            inner->close();
        });
        ZMessageBox::showMessage("inner", ZMessageBox::Ok, QString(), 0, outer);
        outer->removeEventFilter(&outerCounter);
        outer->close();
    });
    ZMessageBox::showMessage("outer", ZMessageBox::Ok, QString(), 0, &owner);
    // The older box never raises itself over the newer one: only the raise the test made.
    EXPECT_EQ(outerRaised, 1);
    EXPECT_GE(innerRaised, 1);
}

TEST(ZMessageBox, AnOwnerThatGoesWhileTheBoxIsUpTakesTheBoxWithIt)
{
    auto* owner = new QWidget;
    owner->resize(400, 300);
    owner->show();
    coretest::onNextModal([&](QWidget*) { delete owner; });
    EXPECT_EQ(ZMessageBox::showMessage("gone", ZMessageBox::Yes | ZMessageBox::No, QString(), 0, owner),
              ZMessageBox::Ok);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
