#pragma once

#include "services/RegistryRecords.h"

#include <QWidget>

class SetChannelTable;
class ZPressButton;

// The right half of the channel step: the caption, the chosen channels and "Remove".
class SlaveSetChannelTable : public QWidget
{
    Q_OBJECT

public:
    explicit SlaveSetChannelTable(QWidget* parent = nullptr);

    void setChannels(const QList<svc::ChannelRecord>& channels);
    void getChannelIds(QList<int>& out) const;
    SetChannelTable* table() const { return m_table; }
    ZPressButton* removeButton() const { return m_remove; }

signals:
    void signalResetChannel(QList<int>& keys);

public slots:
    void onSlotRemoveChannel();
    void removeSelectedChannels();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetChannelTable* m_table = nullptr;
    ZPressButton* m_remove = nullptr;
};
