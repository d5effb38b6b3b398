// Every text an operator meets on the first day fits the widget that shows it: the real pages
// of the main window (system setup with its six tabs, the title bar's tabs, users and roles
// with their dialogs, the operation log, the device table, the plan-view editor, the event
// plan, the visitor and person pages), the Add Guest dialog, the skin chooser and the notice
// boxes, built with the program's own widget font, in English and (with --chinese) in the
// program's Chinese translation. A text fits when its width in the widget's font is at most
// the room the widget's style leaves for it, or when the widget shows it elided and keeps the
// whole text in its tool tip. Beside the texts: the setup pages' ticked boxes show the tick
// picture, the user and role dialogs are opaque to their edges, and the file chooser opened
// from a dark page draws its labels dark on its light ground.
#include "support/ShellTestSupport.h"

#include "CCommon.h"
#include "CDevManager.h"
#include "devices/HasManageDeviceWidget.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/UiFont.h"
#include "language/LanguageManage.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/TitleWidget.h"
#include "GuestEditWindow.h"
#include "PlanConfigWidget.h"
#include "ProFileWidget.h"
#include "VisitorSystemWidget.h"
#include "eventplan/EventPlanWidget.h"
#include "home/HomeWidget.h"
#include "RoleAddWidget.h"
#include "RoleManagerWidget.h"
#include "UserAddWidget.h"
#include "UserManagerTabWidget.h"
#include "UserManagerWidget.h"
#include "opLogMainWidget.h"
#include "dialogs/FileChooser.h"
#include "system/ExportConfigWidget.h"
#include "system/ImportExportWidget.h"
#include "system/SystemSetupTabWidget.h"
#include "Theme.h"
#include "tabwidget/TabWidget.h"
#include "window/ResourceManege.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Chooses the language of the whole run: main sets it from the command line, and SetUpTestSuite
// reads it before the window is built. A test then opens a page and hands it to expectFits, which
// lets the layout settle and calls misfitsIn. That walks the visible widgets, passes each to the
// check for its kind and collects one line per text that does not fit, so a single failure lists
// every misfit found on the page.
bool g_chinese = false;

const QChar kEllipsis(0x2026);

// The text as drawn: mnemonic ampersands are not drawn ("&&" draws one).
QString drawnText(QString text)
{
    // The doubled ampersand is parked as a control character first, or the removal of single ones
    // would eat it too: "Save && &Exit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int widestLine(const QFontMetrics& fm, const QString& text)
{
    // Lines are measured one by one, because a text with breaks is as wide as its longest line,
    // not as all of them joined. An empty text gives 0.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// Shown elided: the widget's text is shorter than the whole one, ends in (or holds) an
// ellipsis, and the whole text is the tool tip.
bool elidedWithTip(const QWidget* w, const QString& shown)
{
    // The part before the ellipsis must begin the tool tip: "Automatic Se…" passes with the tip
    // "Automatic Search" and fails with the tip of another widget. Three typed dots do not count
    // as an ellipsis.
    const QString tip = w->toolTip();
    return !tip.isEmpty() && shown.contains(kEllipsis) && shown != tip &&
           tip.startsWith(shown.left(shown.indexOf(kEllipsis)));
}

QString describe(const QWidget* w, const QString& text, int need, int room)
{
    QStringList chain;
    // Climbs from the widget to its window and puts each parent in front, so the path reads from
    // the outside in. It stops at the first window, so the page that owns a dialog is not listed.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        chain.prepend(QString::fromLatin1(p->metaObject()->className()) +
                      (p->objectName().isEmpty() ? QString() : QStringLiteral("#") + p->objectName()));
        if (p->isWindow())
            break;
    }
    return QStringLiteral("\"%1\" needs %2 px, has %3 px (%4, font %5 %6px)")
        .arg(text)
        .arg(need)
        .arg(room)
        .arg(chain.join(QLatin1Char('>')))
        .arg(QFontInfo(w->font()).family())
        .arg(QFontInfo(w->font()).pixelSize());
}

void checkLabel(const QLabel* label, QStringList& misfits)
{
    // A label showing a picture has no text to measure.
    if (label->text().isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull())
        return;
    const QFontMetrics fm(label->font());
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    int indent = label->indent();
    // A negative indent asks QLabel to choose one itself, and with a frame that is half the width
    // of an "x". It is taken off the left whatever the alignment, since the checks below use just
    // the size of the room.
    if (indent < 0 && label->frameWidth() > 0)
        indent = fm.horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0)
        room.adjust(indent, 0, 0, 0);
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // A wrapping label answers a narrow width with more lines, so what runs out is height: the
    // height it needs at its present width is compared with the one it has.
    if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need > label->height())
            misfits << describe(label, label->text(), need, label->height()) + QStringLiteral(" (height)");
        return;
    }
    int need = 0;
    QString shown = label->text();
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // The document's default margin would be counted as part of the text and make fitting
        // labels look too wide.
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        // Rounds a fraction up to the next whole pixel: 95.2 becomes 96, while 95.0 stays 95.
        need = int(doc.idealWidth() + 0.999);
        shown = doc.toPlainText();
    } else {
        need = widestLine(fm, shown);
    }
    if (need <= room.width()) {
        const int lines = shown.count(QLatin1Char('\n')) + 1;
        // The last line needs no gap below it, so one leading comes off: two lines with a spacing
        // of 15 and a leading of 1 need 29 px. Height is compared for texts of several lines only.
        const int height = lines * fm.lineSpacing() - fm.leading();
        if (lines > 1 && height > room.height())
            misfits << describe(label, shown, height, room.height()) + QStringLiteral(" (height)");
        return;
    }
    if (!elidedWithTip(label, shown))
        misfits << describe(label, shown, need, room.width());
}

// Compares the widest drawn line with the room the style leaves inside the button. The style
// options are filled in by hand because initStyleOption is protected, and each kind of button asks
// the style for a different rectangle.
void checkButton(const QAbstractButton* button, QStringList& misfits)
{
    const QString text = drawnText(button->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(button->font());
    const int need = widestLine(fm, text);
    QStyle* style = button->style();
    int room = 0;
    if (auto* tool = qobject_cast<const QToolButton*>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        QStyleOptionToolButton opt;
        opt.initFrom(tool);
        opt.text = tool->text();
        opt.icon = tool->icon();
        opt.iconSize = tool->iconSize();
        opt.toolButtonStyle = tool->toolButtonStyle();
        opt.subControls = QStyle::SC_ToolButton;
        opt.features = QStyleOptionToolButton::None;
        const QRect area = style->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButton, tool);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, tool);
        room = area.width() - margin;
        // An icon takes width from the text when it stands beside it, not when it stands above. An
        // area of 100 px with a margin of 6 and a 16 px icon leaves 100 - 6 - 20 = 74 px.
        if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            room -= tool->iconSize().width() + 4; // the label's icon column, as the style lays it out
    } else if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        const bool check = qobject_cast<const QCheckBox*>(button) != nullptr;
        // The contents rectangle leaves out the tick box or radio circle, so what remains is
        // shared by the icon and the text.
        room = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button)
                   .width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
    } else {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        // These flags must be set before the style is asked for the contents. HasMenu is also read
        // again below, where the arrow's width comes off the room.
        if (auto* push = qobject_cast<const QPushButton*>(button)) {
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            if (push->menu())
                opt.features |= QStyleOptionButton::HasMenu;
        }
        room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + 4;
        if (opt.features & QStyleOptionButton::HasMenu)
            room -= style->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, button);
    }
    if (need <= room)
        return;
    if (!elidedWithTip(button, text))
        misfits << describe(button, text, need, room);
}

void checkCombo(const QComboBox* combo, QStringList& misfits)
{
    // An editable box shows its text in a line edit, which scrolls, so a long entry there is no
    // misfit.
    if (combo->isEditable() || combo->currentText().isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.currentText = combo->currentText();
    opt.currentIcon = combo->itemIcon(combo->currentIndex());
    opt.iconSize = combo->iconSize();
    opt.frame = combo->hasFrame();
    opt.subControls = QStyle::SC_All;
    // The edit field excludes the frame and the arrow. Just the current entry is measured against
    // it, not the others in the list, and there is no exception here for an elided text.
    QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    int room = field.width();
    if (!opt.currentIcon.isNull())
        room -= opt.iconSize.width() + 4;
    const int need = QFontMetrics(combo->font()).horizontalAdvance(opt.currentText);
    if (need > room)
        misfits << describe(combo, opt.currentText, need, room);
}

void checkTabBar(const QTabBar* bar, QStringList& misfits)
{
    const QFontMetrics fm(bar->font());
    const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const QString text = drawnText(bar->tabText(i));
        const int need = fm.horizontalAdvance(text) + padding;
        const int room = bar->tabRect(i).width();
        // tabText returns the whole text even when the bar draws it shortened, so an ellipsis
        // cannot be looked for. A tab that is too narrow passes when the bar elides and the tab's
        // tool tip equals that whole text.
        if (need > room && !(bar->elideMode() != Qt::ElideNone && bar->tabToolTip(i) == bar->tabText(i)))
            misfits << describe(bar, text, need, room);
    }
}

// The texts of every widget shown in the window of root that do not fit.
QStringList misfitsIn(QWidget* root)
{
    QStringList misfits;
    // findChildren leaves out root itself, which may be a label or button too, so it is put in
    // front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // Widgets on a tab that is not current are invisible and go unmeasured, so a test has to
        // bring each tab to the front before it checks the page.
        if (!w->isVisible() || w->width() <= 0)
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, misfits);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button, misfits);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkCombo(combo, misfits);
        else if (auto* bar = qobject_cast<QTabBar*>(w))
            checkTabBar(bar, misfits);
    }
    return misfits;
}

void settle()
{
    // Showing or resizing a page posts layout events, and handling those may post more. Several
    // rounds let the sizes come to rest before they are measured.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class PageTextsFit : public shelltest::MainWindowSuite
{
protected:
    static void SetUpTestSuite()
    {
        // The font and the translation come before the window, so that its widgets are built with
        // both already in place.
        UiFont::installApplicationFont();
        if (g_chinese) {
            languages = new LanguageManage(QCoreApplication::applicationDirPath(), qApp);
            ASSERT_GT(languages->installLanguage(1), 0) << "the Chinese translation was not built";
        }
        openMainWindow();
        window->resize(1920, 1080);
        settle();
    }
    void SetUp() override
    {
        // This prompt answers at once with a fixed value whatever text it gets, so a test cannot
        // hang on a question. TearDown takes it out again after each test.
        MainWindow::setPrompt([](const QString&, int) { return 0x10000; });
        // gtest does not run a test's body after a fatal failure in SetUp, so the tests can use
        // the window without checking it again.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { MainWindow::setPrompt(nullptr); }

    static void expectFits(QWidget* root, const char* what)
    {
        // A failed assertion leaves this helper but not the test that called it. Tests that go on
        // to use a page or dialog themselves therefore check the pointer first.
        ASSERT_NE(root, nullptr) << what;
        settle();
        const QStringList misfits = misfitsIn(root);
        EXPECT_TRUE(misfits.isEmpty()) << what << (g_chinese ? " (Chinese)" : " (English)") << ":\n  "
                                       << misfits.join(QStringLiteral("\n  ")).toStdString();
    }

    static LanguageManage* languages;
};
LanguageManage* PageTextsFit::languages = nullptr;

// The measurements of the other tests depend on this font, so a missing one should show here
// first. QFontInfo names the face really found, while the QFont itself would repeat the one asked
// for.
TEST_F(PageTextsFit, TheApplicationFontHasArialWidthsAndDrawsChinese)
{
    const QFont font = QApplication::font();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(QFontInfo(font).family(), UiFont::latinFamily()) << "install fonts-liberation2";
    // Liberation Sans keeps Arial's advance widths: "Automatic Search" is 95 px at 12 px.
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("Automatic Search")), 95);
    // Chinese characters come from the CJK face: one em each.
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QString::fromUtf8("自动搜索")), 48);
}

TEST_F(PageTextsFit, SystemSetupTabsAndPages)
{
    window->showBasicSetupDlg();
    SystemSetupTabWidget* page = window->systemSetupPage();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < page->tabs()->tabButtons().size(); ++i) {
        // Brings the tab's page to the front, since hidden pages are passed over by the
        // measurement.
        page->tabs()->setCurrentIndex(i);
        expectFits(page, qPrintable(QStringLiteral("setup page %1").arg(i)));
    }
    window->showHome();
}

TEST_F(PageTextsFit, TitleBarTabsWithTheOperationLog)
{
    // Three pages are opened before the title bar is measured, so it is checked after all of these
    // calls and not after the first one.
    window->showopLogDlg();
    window->showUserManageDlg();
    window->showBasicSetupDlg();
    expectFits(window->titleWidget(), "the title bar");
    expectFits(window->opLogPage(), "the operation log page");
    window->showHome();
}

TEST_F(PageTextsFit, UsersRolesAndTheirDialogs)
{
    window->showUserManageDlg();
    UserManagerTabWidget* page = window->userManagePage();
    ASSERT_NE(page, nullptr);
    for (int i = 0; i < page->tabs()->tabButtons().size(); ++i) {
        page->tabs()->setCurrentIndex(i);
        expectFits(page, qPrintable(QStringLiteral("user management tab %1").arg(i)));
    }
    UserAddWidget* user = page->userPage()->dialog();
    ASSERT_NE(user, nullptr);
    // show returns at once, where exec would hold the test until someone closed the dialog. It is
    // hidden afterwards and not deleted, because it was borrowed from the page.
    user->show();
    expectFits(user, "the user dialog");
    user->hide();
    RoleAddWidget* role = page->rolePage()->dialog();
    ASSERT_NE(role, nullptr);
    role->show();
    expectFits(role, "the role dialog");
    role->hide();
    window->showHome();
}

TEST_F(PageTextsFit, DeviceTableWithAutomaticSearch)
{
    window->showResourceManage();
    ResourceManege* page = window->resourceManage();
    ASSERT_NE(page, nullptr);
    expectFits(page, "the resource management page");
    expectFits(page->deviceView(), "the device table's view");
    window->showHome();
}

TEST_F(PageTextsFit, PlanViewEditorAndEventPlan)
{
    // Each page is measured straight after the call that opens it, while it is in front.
    window->showPlanConfig();
    expectFits(window->planConfigPage(), "the plan-view editor");
    window->showEventPlanConfig();
    expectFits(window->eventPlanPage(), "the event plan page");
    window->showHome();
}

TEST_F(PageTextsFit, VisitorAndPersonPages)
{
    window->showVistorDlgSlot();
    expectFits(window->visitorPage(), "the visitor page");
    window->showProfileDlgSlot();
    expectFits(window->profilePage(), "the person profiles page");
    window->showHome();
}

TEST_F(PageTextsFit, HomePage)
{
    window->showHome();
    expectFits(window->homeWidget(), "the home page");
}

TEST_F(PageTextsFit, AddGuestDialog)
{
    // The QPointer turns null by itself if closing deletes the editor, so no dangling pointer is
    // left behind.
    QPointer<GuestEditWindow> editor = new GuestEditWindow;
    editor->show();
    expectFits(editor, "the Add Guest dialog");
    editor->close();
    settle();
}

// The source strings are lookup keys for the translation, line breaks and leading spaces included;
// one that differs from its entry would come back in English even in the Chinese run.
TEST_F(PageTextsFit, NoticeBoxesHoldTheirLines)
{
    // The plan-view editor's longest notice, and the notice of the rights check.
    const QStringList texts = {
        QCoreApplication::translate("PlanViewSetWidget",
                                    "the length of the name for the planview(1~21)\n    is incorrect,\n    please input again !"),
        QCoreApplication::translate("PlanViewSetWidget", "The planview name already exists,\n please input again !"),
        QCoreApplication::translate("MainWindow", "Has no enough right!"),
    };
    for (const QString& text : texts) {
        QStringList misfits;
        // Tells a box without misfits from a box that never appeared, since the list is empty in
        // both cases.
        bool seen = false;
        QTimer probe;
        probe.setInterval(20);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || !box->isVisible())
                return;
            settle();
            misfits = misfitsIn(box);
            seen = true;
            box->close();
        });
        // Started before the box, because showMessage does not return while the box is open. The
        // timer fires inside the box's own event loop, waits until the box is visible, measures it
        // and closes it, and that lets showMessage return.
        probe.start();
        ZMessageBox::showMessage(text, ZMessageBox::Ok, QCoreApplication::translate("PlanViewSetWidget", "Empty planview name"));
        probe.stop();
        EXPECT_TRUE(seen) << text.toStdString();
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QStringLiteral("\n  ")).toStdString();
    }
}

// The colours of an image region: how many pixels are near white, how many are blue (more
// blue than red by a wide margin).
struct Inks
{
    int white = 0;
    int blue = 0;
};
Inks inksIn(const QImage& image, const QRect& area)
{
    Inks inks;
    // QRect's bottom and right are the last pixels inside it, hence the <=. A pixel of (30, 120,
    // 220) counts as blue because 220 > 30 + 80; a mid grey counts as neither.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 220 && c.green() > 220 && c.blue() > 220)
                ++inks.white;
            else if (c.blue() > c.red() + 80)
                ++inks.blue;
        }
    }
    return inks;
}

TEST_F(PageTextsFit, TickedSetupBoxesShowTheTickPicture)
{
    window->showBasicSetupDlg();
    ImportExportWidget* page = nullptr;
    for (QWidget* w : window->systemSetupPage()->findChildren<QWidget*>())
        page = page ? page : qobject_cast<ImportExportWidget*>(w);
    ASSERT_NE(page, nullptr);
    ExportConfigWidget* dialog = page->dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->setMode(ExportConfigWidget::ExportMode);
    dialog->show();
    settle();
    QCheckBox* box = nullptr;
    // Keeps the first box that is visible, which is why the dialog is shown and settled before the
    // search.
    for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
        box = box ? box : (b->isVisible() ? b : nullptr);
    ASSERT_NE(box, nullptr);
    QStyleOptionButton opt;
    opt.initFrom(box);
    // The style gives the indicator in the box's own coordinates, and the grabbed image uses the
    // same ones at a device pixel ratio of 1.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    box->setChecked(false);
    const Inks clear = inksIn(box->grab().toImage(), indicator);
    box->setChecked(true);
    const Inks ticked = inksIn(box->grab().toImage(), indicator);
    dialog->hide();
    // Ticked: the blue picture with its white tick, not a square merely filled white.
    EXPECT_GT(ticked.blue, indicator.width() * indicator.height() / 3);
    EXPECT_GT(ticked.white, 5);
    EXPECT_EQ(clear.blue, 0);
    window->showHome();
}

TEST_F(PageTextsFit, UserAndRoleDialogsAreOpaqueToTheirEdges)
{
    window->showUserManageDlg();
    UserManagerTabWidget* page = window->userManagePage();
    ASSERT_NE(page, nullptr);
    // The two dialogs have different types, and a braced list in a for loop needs one, hence the
    // casts to QDialog.
    for (QDialog* dialog : {static_cast<QDialog*>(page->userPage()->dialog()),
                            static_cast<QDialog*>(page->rolePage()->dialog())}) {
        ASSERT_NE(dialog, nullptr);
        // A see-through window shows its shadow as a black frame without a compositor.
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_TranslucentBackground));
        dialog->show();
        settle();
        const QImage image = dialog->grab().toImage();
        dialog->hide();
        for (const QPoint& p : {QPoint(0, 0), QPoint(2, image.height() / 2), QPoint(image.width() - 1, 0),
                                QPoint(image.width() / 2, image.height() - 1)}) {
            // Opaque: the shadow's soft pixels lie on the back colour, none shows through.
            const QColor c = image.pixelColor(p);
            const QColor back = Theme::instance()->backColor();
            EXPECT_EQ(c.alpha(), 255) << p.x() << "," << p.y();
            EXPECT_LE(c.red(), back.red()) << p.x() << "," << p.y();
            // The shadow may darken the back colour by about a third, with 3 as slack for
            // rounding. For a back red of 60 the pixel must satisfy 3 * red >= 117, so it lies
            // between 39 and 60; black would fail.
            EXPECT_GE(c.red() * 3, back.red() * 2 - 3) << p.x() << "," << p.y();
        }
    }
    window->showHome();
}

TEST_F(PageTextsFit, AFileChooserFromADarkPageHasDarkLabels)
{
    // The export dialog's own sheet makes its labels white; the chooser opened from it keeps
    // its texts dark on its light ground.
    ImportExportWidget host;
    ExportConfigWidget* parent = host.dialog();
    ASSERT_NE(parent, nullptr);
    // Declared after host, so it is destroyed first and detaches from its parent in time. A parent
    // destroyed earlier would try to delete this object, which lives on the stack.
    QFileDialog chooser(parent, QStringLiteral("choose"), QStringLiteral("."));
    // A native dialog has no Qt child widgets, and the search for labels below would find nothing.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    FileChooser::makeReadable(&chooser);
    chooser.show();
    settle();
    int labels = 0;
    for (QLabel* label : chooser.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++labels;
        const QColor text = label->palette().color(label->foregroundRole());
        const QColor ground = chooser.palette().color(QPalette::Window);
        // Lightness runs from 0 to 255. Black on a ground of 240 differs by 240 and passes; white
        // on the same ground differs by 15 and fails.
        EXPECT_GT(std::abs(text.lightness() - ground.lightness()), 100)
            << label->text().toStdString() << " is drawn in " << text.name().toStdString() << " on "
            << ground.name().toStdString();
    }
    // Without this count the test would pass even if the loop had met no label.
    EXPECT_GE(labels, 2) << "\"Look in\" and \"File name\"";
    chooser.hide();
}

} // namespace

int main(int argc, char** argv)
{
    // Has to happen before the tests run, because the suite's setup reads the flag once. Other
    // arguments leave it unchanged.
    for (int i = 1; i < argc; ++i)
        g_chinese = g_chinese || QByteArray(argv[i]) == "--chinese";
    return shelltest::runAllTests(argc, argv);
}
