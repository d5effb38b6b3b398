#pragma once

#include "services/RegistryRecords.h"

#include <QTableWidget>

// The chosen channels of a sub-station: number and name, each row keeping its channel key.
class SetChannelTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit SetChannelTable(QWidget* parent = nullptr);

    void setChannels(const QList<svc::ChannelRecord>& channels);
    void getChannelIds(QList<int>& out) const;
};
