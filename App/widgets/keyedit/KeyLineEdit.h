#pragma once

#include <QLineEdit>

// A field that records one keyboard shortcut by pressing it and reports it as a Qt key
// code (key plus modifier bits). Qt::Key_unknown stands for no key.
class KeyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit KeyLineEdit(QWidget* parent = nullptr);

    void setKey(int key);

    // Whether a key code may serve as a shortcut; the editor applies the same rule.
    static bool isAcceptableShortcut(int key, Qt::KeyboardModifiers modifiers);

signals:
    void signalKeyChange(int key);
    void signalSetMode(bool isSet);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
