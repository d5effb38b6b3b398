#pragma once

#include "alarm/EventDBInfo.h"

#include <QScrollArea>
#include <QWidget>

class PYBellaPrivate;

// The scroll area of a card list; reports its scroll position and visible height.
class PYScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit PYScrollArea(QWidget* parent = nullptr);

signals:
    void sig_setY(int y);
    void sig_setViewportHeight(int height);

public slots:
    void Fire_emitSignals();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// A card list's scroll area with its card container.
class PYBellaWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PYBellaWidget(QWidget* parent = nullptr);

    void addCard(const EventDBInfo& record);
    void addCards(const QList<const EventDBInfo*>& records);
    void removeCard(const EventDBInfo& record);
    void deleteDeviceCards(int devId, bool remove);
    bool hasCard(const EventDBInfo& record) const;
    void updateCard(const EventDBInfo& record);
    void setLevel(int level);
    QSize sizeHint() const override { return QSize(400, 400); }

    PYBellaPrivate* container() const { return m_container; }
    PYScrollArea* scrollArea() const { return m_scroll; }

signals:
    void signalEventSelect(EventDBInfo record);
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);
    void SetEmapItemDealAlarm(int dev, int channel);

private:
    PYScrollArea* m_scroll = nullptr;
    PYBellaPrivate* m_container = nullptr;
};
