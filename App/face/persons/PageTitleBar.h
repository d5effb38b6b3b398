#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class PushButton;
class QLabel;
class QPainter;
class QWidget;

// The frame of a page that can leave the main window: the round icon and title at the top
// left and the return, maximise and close buttons at the top right, shown only while the
// page is a window of its own; the grey border and the blue title band it paints; and the
// left-button drag that moves the page while it is a window of its own and not maximised.
class PageTitleBar : public QObject
{
    Q_OBJECT

public:
    PageTitleBar(QWidget* page, const QString& iconPicture, const QString& title);

    // Standalone: buttons placed right to left (close, maximise, return) at y 0 and shown,
    // with icon and title when asked; otherwise all hidden.
    void place(bool standalone, bool withIconAndTitle);
    // Maximise or restore the page; the button's picture and tooltip follow.
    void toggleMaximised();
    // Back to "Max" without touching the window (the shell decides).
    void resetMaximised();
    void applySkin(bool defaultSkin);
    bool isMaximised() const { return m_maximised; }
    // The page's background: grey border, white body, and when standalone the title band
    // (default skin) or the skin picture.
    static void paintFrame(QPainter& painter, QWidget* page, bool standalone);

    bool eventFilter(QObject* watched, QEvent* event) override;

    PushButton* closeButton() const { return m_close; }
    PushButton* maxButton() const { return m_max; }
    PushButton* returnButton() const { return m_return; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }

private:
    QWidget* m_page;
    bool m_maximised = false;
    bool m_standalone = false;
    bool m_dragging = false;
    QPoint m_dragWindow;
    QPoint m_dragCursor;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    PushButton* m_close = nullptr;
    PushButton* m_max = nullptr;
    PushButton* m_return = nullptr;
};
