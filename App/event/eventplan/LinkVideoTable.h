#pragma once

#include "EventPlanRecords.h"

#include <QTableWidget>

class ZHeaderView;

// The channels linked to the current event, one row each: selection box, name, live,
// record, duration in minutes and a delete button. Every setting the operator changes is
// written into the event-plan store at once.
class LinkVideoTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit LinkVideoTable(QWidget* parent = nullptr);
    void addLinkRow(const ChannelRecord& record);
    QMap<int, ChannelRecord> linkMap() const;
    void deleteCheckedRows();
    int filterRows(const QString& text);
    void renumberRows();
    void clearRows();
    ZHeaderView* checkHeader() const { return m_header; }
    int keyOfRow(int row) const;
    // "Device/channel n" as the table shows it (before eliding).
    static QString displayName(const ChannelRecord& record);

signals:
    void signalRecountNumber();

public slots:
    void selectAllItemSlot(Qt::CheckState state, int column);
    void slotItemChecked(int id, bool checked);
    void slotEnableLive(int row, bool checked);
    void slotEnableRec(int row, bool checked);
    void delChannelSlot(int channelKey);

private slots:
    void selectCurIndexSlot(int row);
    void modifyPlayTime(int row, int value);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ChannelRecord registryRecord(int row) const;
    void writeOne(int row, int field, const std::function<void(ChannelRecord&)>& set);
    void storeLinks();

    ZHeaderView* m_header = nullptr;
};
