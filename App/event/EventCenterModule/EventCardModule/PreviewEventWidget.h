#pragma once

#include "alarm/EventDBInfo.h"

#include <QWidget>

class EmailWidget;
class LayoutLabel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class ZPicButton;

// One alarm in a card list of the event centre: the picture with time, channel and type,
// the event icon and name, a mark flag and the buttons Update, Handle, Mark and More
// (Ignore, Email). The card reports its buttons with the id of the record it shows, so an
// action always names the alarm the operator saw even when the card is reused meanwhile.
class PreviewEventWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewEventWidget(QWidget* parent = nullptr);
    ~PreviewEventWidget() override;

    void setEventInfo(const EventDBInfo& record);
    void getEventInfo(EventDBInfo& out) const;
    const EventDBInfo& eventInfo() const { return m_record; }
    Q_INVOKABLE void unselect();
    void setCardSize(const QSize& size);
    bool isSelected() const { return m_selected; }

    // For tests and the container.
    LayoutLabel* pictureLabel() const { return m_picture; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* typeLabel() const { return m_type; }
    QLabel* markFlag() const { return m_markFlag; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* handleButton() const { return m_handle; }
    QPushButton* markButton() const { return m_mark; }
    ZPicButton* moreButton() const { return m_more; }
    QAction* ignoreAction() const { return m_ignoreAction; }
    QAction* emailAction() const { return m_emailAction; }
    QString iconPath() const { return m_iconPath; }
    EmailWidget* emailWidget() const { return m_email; }
    // Runs the More menu's choice without opening the menu.
    void runMenuAction(QAction* action);

signals:
    void clicked();
    void sigImproveEventLevel(int id);
    void sigGotoDealwithList(int id);
    void sigMarkEventFlag(int id);
    void sigIgnoreEventInfo(int id);
    void SetEmapItemDealAlarm(int dev, int channel);

public slots:
    void onClickedButtonFunction();
    void onSlotShowMore();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openEmail();

    EventDBInfo m_record;
    bool m_selected = false;
    QLabel* m_icon = nullptr;
    QLabel* m_type = nullptr;
    QLabel* m_markFlag = nullptr;
    LayoutLabel* m_picture = nullptr;
    QPushButton* m_update = nullptr;
    QPushButton* m_handle = nullptr;
    QPushButton* m_mark = nullptr;
    ZPicButton* m_more = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_ignoreAction = nullptr;
    QAction* m_emailAction = nullptr;
    EmailWidget* m_email = nullptr;
    QString m_iconPath;
};
