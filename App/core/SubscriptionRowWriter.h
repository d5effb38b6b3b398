#pragma once

#include "EventPlanRecords.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// The statements that replace one channel's rows in "db_subscribe.db", prepared once on a
// connection and bound again for every channel: a save of a thousand channels parses each
// statement once instead of some sixty thousand times. The caller runs the transaction.
class SubscriptionRowWriter
{
public:
    explicit SubscriptionRowWriter(const QSqlDatabase& database);

    // False when a statement could not be prepared (the reason is logged).
    bool isReady() const { return m_ready; }
    // The channel's own row and items of this group, and the links of the key in every
    // group (links name their owner by channel key only).
    bool deleteChannel(int group, const EventPlanChannelData& record, ChannelKey key);
    // The channel's row, its items and their links.
    bool insertChannel(int group, const EventPlanChannelData& record, ChannelKey key);
    bool insertLinks(ChannelKey key, const EventPlanItem& item);
    // Resets every statement, so that nothing is left in progress at the commit.
    void finish();

private:
    bool run(QSqlQuery& query, const char* what);

    QSqlQuery m_deleteChannel;
    QSqlQuery m_deleteItems;
    QSqlQuery m_deleteLinks;
    QSqlQuery m_insertChannel;
    QSqlQuery m_insertItem;
    QSqlQuery m_insertLink;
    bool m_ready = false;
};
