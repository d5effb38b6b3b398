#pragma once

#include "alarm/EventDBInfo.h"

#include <QMutex>
#include <QVector>
#include <QWidget>

class PreviewEventWidget;

// The card container of one card list: owns up to 24 cards (newest first), lays them out
// in a grid and turns the cards' buttons into alarm updates and requests.
class PYBellaPrivate : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCards = 24;

    explicit PYBellaPrivate(QWidget* parent = nullptr);
    ~PYBellaPrivate() override;

    void addWidgetInfo(const EventDBInfo& record);
    // Adds the records oldest first and lays the cards out once.
    void addWidgetInfos(const QList<const EventDBInfo*>& records);
    void removeCard(int id);
    void deleteDeviceCards(int devId, bool remove);
    bool hasCard(const EventDBInfo& record) const;
    void updateCard(const EventDBInfo& record);
    void setLevel(int level) { m_level = level; }
    void relayout();

    QVector<PreviewEventWidget*> cards() const;
    PreviewEventWidget* cardById(int id) const;

public slots:
    void selectedCurrentEventInfo();
    void unselectedOtrosItems();
    void slotSetViewportHeight(int height) { m_viewportHeight = height; }
    void slotImproveEventLevel(int id);
    void slotHandleEventAlarm(int id);
    void slotMarkEventFlag(int id);
    void slotIgnoreEventInfo(int id);

signals:
    void signalEventSelect(EventDBInfo record);
    void signalTurntoHandlePage(const EventDBInfo& record, bool bShowPop);
    void SetEmapItemDealAlarm(int dev, int channel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeCard(const EventDBInfo& record);
    void connectCard(PreviewEventWidget* card);
    void disconnectCard(PreviewEventWidget* card);
    // A copy of the record of the card that shows alarm id; false when no card does.
    bool recordOf(int id, EventDBInfo& out) const;

    mutable QMutex m_lock;
    QVector<PreviewEventWidget*> m_cards;
    int m_viewportHeight = 0;
    int m_level = 0;
};
