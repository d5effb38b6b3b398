#pragma once

#include <QObject>
#include <QString>

class PushButton;
class QLabel;
class QWidget;

// The title strip a page window shows while it stands alone: an icon at (5,5), a white
// title at (50,5), and the return, maximise and close buttons flush right on the top edge.
// Docked, all of it is hidden. The maximise button switches the window between full
// screen and normal.
class PageTitleStrip : public QObject
{
    Q_OBJECT

public:
    PageTitleStrip(QWidget* window, const QString& icon, int titleWidth);

    void setTitle(const QString& title);
    // Shows the strip and places the buttons for the window's width.
    void show();
    void hide();
    void place();
    bool isMaximised() const { return m_maximised; }
    // Maximised off, the maximise button's picture back to ":/sysButton/max".
    void resetMaximise();

    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    PushButton* closeButton() const { return m_close; }
    PushButton* maxButton() const { return m_max; }
    PushButton* returnButton() const { return m_return; }

signals:
    void closeClicked();
    void returnClicked();

public slots:
    void minAndMaxClicked();
    void onSlotChangedSkin(bool isDefaultSkin);

private:
    QWidget* m_window;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
    bool m_maximised = false;
};
