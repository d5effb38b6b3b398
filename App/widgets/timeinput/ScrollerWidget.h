#pragma once

#include <QBasicTimer>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

#include <memory>

class QListView;
class QMouseEvent;

// A one-column scrolling list of texts that reports the text the operator presses. Dragging it
// with the left button scrolls it kinetically; a press that turns into a drag presses no row.
class ScrollerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollerWidget(QWidget* parent = nullptr);
    ~ScrollerWidget() override;

    void setItems(QStringList items);
    QListView* view() const { return m_view; }

signals:
    void signalPress(QString text);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onSlotPress(QModelIndex index);

private:
    bool filterViewportMouse(QMouseEvent* event);
    void deliverHeldPress();
    void sendToViewport(QMouseEvent* event);

    QListView* m_view = nullptr;
    // The left-button press the scroller holds back until it knows whether a drag follows.
    std::unique_ptr<QMouseEvent> m_heldPress;
    QBasicTimer m_pressDelay;
    bool m_pressReachedView = false; // the view saw the press of the gesture under way
    bool m_sending = false;          // an event this widget hands to the viewport itself
};
