#pragma once

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The program's one modal notice and question box. Button and result codes are those of
// Qt's standard message-box buttons; the check-box bit marks "Delete linked info".
class ZMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum Code : int {
        Ok = 0x400,
        Yes = 0x4000,
        No = 0x10000,
        CheckBox = 0x10000000,
    };

    // Shows the box modally and returns the code of the button that closed it (Ok when it
    // closed another way, its owner's end included), plus CheckBox when the check box was
    // ticked at that moment. An empty title shows "Notice"; autoCloseMs <= 0 never closes by
    // itself. owner: the window that asks (its parent, over which it opens); none: the
    // active window.
    static int showMessage(const QString& text, int buttons = Ok, const QString& title = QString(),
                           int autoCloseMs = 0, QWidget* owner = nullptr);

private slots:
    void onSlotTimeoutToCloseMeFunc();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit ZMessageBox(QWidget* parent = nullptr);
    void addButton(int code, const QString& text);
    // Whether a window that came up or was raised is one this box must stay above.
    bool guards(const QWidget* window) const;

    int m_resultCode = Ok;
    QVBoxLayout* m_mainLayout = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QCheckBox* m_checkBox = nullptr;
};
