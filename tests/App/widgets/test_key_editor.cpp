/*
 * Checks which key presses KeyLineEdit takes as a shortcut and how it reports them. A table of
 * KeyCase rows runs through one parameterised test, which compares the emitted signalKeyChange
 * code and the field text. Two further tests cover setKey, which changes the text silently, and
 * focus, which is reported through signalSetMode.
 */
#include "support/CoreTestSupport.h"

#include "keyedit/KeyLineEdit.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so the field order matters. For a refused key, code and shown are
// not read and the rows hold 0 and an empty string.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
    int code;          // emitted code when accepted
    const char* shown; // field text when accepted
};

class KeyPresses : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPresses, AcceptsOnlyShortcutsThatMayServe)
{
    const KeyCase c = GetParam();
    KeyLineEdit edit;
    // Text that no key produces: a refused press must neither clear it nor add to it.
    edit.setText(QStringLiteral("before"));
    QSignalSpy changed(&edit, &KeyLineEdit::signalKeyChange);

    QTest::keyClick(&edit, c.key, c.modifiers);

    if (c.accepted) {
        // Stops this case when nothing was emitted, since at(0) on an empty spy would be out of
        // range.
        ASSERT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(changed.at(0).at(0).toInt(), c.code) << c.name;
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown)) << c.name;
    } else {
        EXPECT_EQ(changed.count(), 0) << c.name;
        EXPECT_EQ(edit.text(), QStringLiteral("before")) << c.name;
    }
}

const auto kNone = Qt::NoModifier;
const auto kShift = Qt::ShiftModifier;
const auto kCtrl = Qt::ControlModifier;
const auto kAlt = Qt::AltModifier;

// Letters need a modifier, and Ctrl alone is refused for A, C, D, S, V, X and Z, though
// Ctrl+Shift+S passes. A digit passes with Ctrl alone, and function keys stop at F12. The code is
// the modifier plus the key: Ctrl+R is 0x04000000 + 0x52 = 0x04000052.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPresses,
    ::testing::Values(
        KeyCase{"A alone", Qt::Key_A, kNone, false, 0, ""},
        KeyCase{"Shift+A", Qt::Key_A, kShift, true, Qt::SHIFT + Qt::Key_A, "Shift+A"},
        KeyCase{"Alt+Z", Qt::Key_Z, kAlt, true, Qt::ALT + Qt::Key_Z, "Alt+Z"},
        KeyCase{"Ctrl+Shift+S", Qt::Key_S, kCtrl | kShift, true, Qt::CTRL + Qt::SHIFT + Qt::Key_S, "Ctrl+Shift+S"},
        KeyCase{"Ctrl+S reserved", Qt::Key_S, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+C reserved", Qt::Key_C, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+V reserved", Qt::Key_V, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+A reserved", Qt::Key_A, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+D reserved", Qt::Key_D, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+Z reserved", Qt::Key_Z, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+X reserved", Qt::Key_X, kCtrl, false, 0, ""},
        KeyCase{"Ctrl+R", Qt::Key_R, kCtrl, true, Qt::CTRL + Qt::Key_R, "Ctrl+R"},
        KeyCase{"Ctrl+5", Qt::Key_5, kCtrl, true, Qt::CTRL + Qt::Key_5, "Ctrl+5"},
        KeyCase{"Ctrl+Shift+5", Qt::Key_5, kCtrl | kShift, false, 0, ""},
        KeyCase{"Shift+5", Qt::Key_5, kShift, false, 0, ""},
        KeyCase{"5 alone", Qt::Key_5, kNone, false, 0, ""},
        KeyCase{"F5", Qt::Key_F5, kNone, true, Qt::Key_F5, "F5"},
        KeyCase{"Ctrl+F5", Qt::Key_F5, kCtrl, true, Qt::CTRL + Qt::Key_F5, "Ctrl+F5"},
        KeyCase{"F12", Qt::Key_F12, kNone, true, Qt::Key_F12, "F12"},
        KeyCase{"F13", Qt::Key_F13, kNone, false, 0, ""},
        KeyCase{"Ctrl+Space", Qt::Key_Space, kCtrl, false, 0, ""},
        KeyCase{"Meta+A", Qt::Key_A, Qt::MetaModifier, false, 0, ""},
        KeyCase{"Control alone", Qt::Key_Control, kCtrl, false, 0, ""},
        KeyCase{"Escape", Qt::Key_Escape, kNone, false, 0, ""},
        KeyCase{"Ctrl+Tab", Qt::Key_Tab, kCtrl, false, 0, ""},
        KeyCase{"Backspace", Qt::Key_Backspace, kNone, false, 0, ""},
        KeyCase{"Enter", Qt::Key_Return, kShift, false, 0, ""}));

TEST(KeyLineEdit, SetKeyShowsOrClearsWithoutSignal)
{
    KeyLineEdit edit;
    QSignalSpy changed(&edit, &KeyLineEdit::signalKeyChange);
    edit.setKey(Qt::CTRL + Qt::Key_R);
    EXPECT_EQ(edit.text(), QStringLiteral("Ctrl+R"));
    edit.setKey(Qt::Key_unknown);
    EXPECT_TRUE(edit.text().isEmpty());
    // Counted after both calls, so neither showing nor clearing a key can be mistaken for an edit
    // by the user.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(edit.testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(KeyLineEdit, ReportsFocusAsSetModeAndTakesFocusWhenShown)
{
    QWidget window;
    // Created first, so it precedes the editor in the tab order; the editor must claim the focus
    // itself. It also gives the focus somewhere to go later.
    auto* other = new QLineEdit(&window);
    auto* edit = new KeyLineEdit(&window);
    QSignalSpy mode(edit, &KeyLineEdit::signalSetMode);
    // A disabled widget cannot take focus, so showing the editor has to enable it as well.
    edit->setEnabled(false);

    window.show();
    // A widget has keyboard focus only while its window is active, so the wait below depends on
    // this.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(coretest::waitFor([&] { return edit->hasFocus(); }));
    EXPECT_TRUE(edit->isEnabled());
    // More than one report is allowed; only the last has to match the present focus.
    ASSERT_GE(mode.count(), 1);
    EXPECT_TRUE(mode.last().at(0).toBool());

    other->setFocus();
    ASSERT_TRUE(coretest::waitFor([&] { return !edit->hasFocus(); }));
    EXPECT_FALSE(mode.last().at(0).toBool());
}

} // namespace

int main(int argc, char** argv)
{
    return coretest::runAllTests(argc, argv);
}
