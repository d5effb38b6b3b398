#include "SubscriptionRowWriter.h"

#include "CCommon.h"

#include <QDebug>
#include <QSqlError>
#include <QVariant>

SubscriptionRowWriter::SubscriptionRowWriter(const QSqlDatabase& database)
    : m_deleteChannel(database)
    , m_deleteItems(database)
    , m_deleteLinks(database)
    , m_insertChannel(database)
    , m_insertItem(database)
    , m_insertLink(database)
{
    const struct {
        QSqlQuery* query;
        const char* text;
    } statements[] = {
        {&m_deleteChannel, "DELETE FROM AlarmSubscribe WHERE PGroup=? and PDevice=? and WayNum=? and Type=?"},
        {&m_deleteItems, "delete from AlarmParameter where PGroup=? and ChanID=?"},
        {&m_deleteLinks, "delete from LinkVideo where BelongChanID=?"},
        {&m_insertChannel, "insert into AlarmSubscribe VALUES(?, ?, ?, ?, ?)"},
        {&m_insertItem, "insert into AlarmParameter VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
        {&m_insertLink, "insert into LinkVideo VALUES(?, ?, ?, ?, ?, ?, ?)"},
    };
    m_ready = true;
    for (const auto& statement : statements) {
        if (!statement.query->prepare(QString::fromLatin1(statement.text))) {
            qDebug().noquote() << QStringLiteral("AlarmSubscribe: cannot prepare \"%1\": %2")
                                      .arg(QString::fromLatin1(statement.text), statement.query->lastError().text());
            m_ready = false;
        }
    }
}

bool SubscriptionRowWriter::run(QSqlQuery& query, const char* what)
{
    if (!query.exec()) {
        qDebug().noquote() << QString::fromLatin1(what) + query.lastError().text();
        return false;
    }
    return true;
}

bool SubscriptionRowWriter::deleteChannel(int group, const EventPlanChannelData& record, ChannelKey key)
{
    m_deleteChannel.bindValue(0, group);
    m_deleteChannel.bindValue(1, record.PDevice);
    m_deleteChannel.bindValue(2, record.WayNum);
    m_deleteChannel.bindValue(3, record.Type);
    m_deleteItems.bindValue(0, group);
    m_deleteItems.bindValue(1, key);
    m_deleteLinks.bindValue(0, key);
    return run(m_deleteChannel, "AlarmSubscribe_db_deleteError:") && run(m_deleteItems, "AlarmParameter_db_error:") &&
           run(m_deleteLinks, "LinkVideo_db_error:");
}

bool SubscriptionRowWriter::insertChannel(int group, const EventPlanChannelData& record, ChannelKey key)
{
    m_insertChannel.bindValue(0, group);
    m_insertChannel.bindValue(1, record.PDevice);
    m_insertChannel.bindValue(2, record.State);
    m_insertChannel.bindValue(3, record.WayNum);
    m_insertChannel.bindValue(4, record.Type);
    if (!run(m_insertChannel, "AlarmSubscribe_db_insertError:")) {
        return false;
    }
    for (const EventPlanItemPtr& item : record.items) {
        if (!item) {
            continue;
        }
        m_insertItem.bindValue(0, group);
        m_insertItem.bindValue(1, record.PDevice);
        m_insertItem.bindValue(2, key);
        m_insertItem.bindValue(3, item->AlarmType);
        m_insertItem.bindValue(4, QByteArray(reinterpret_cast<const char*>(item->Times.quarters),
                                             static_cast<int>(sizeof(item->Times.quarters))));
        m_insertItem.bindValue(5, item->Subscribed);
        m_insertItem.bindValue(6, item->AlarmSound);
        m_insertItem.bindValue(7, item->MapFlickering);
        m_insertItem.bindValue(8, item->SendMail);
        m_insertItem.bindValue(9, item->AlarmPop);
        m_insertItem.bindValue(10, item->SaveRec);
        m_insertItem.bindValue(11, item->AlarmLevel);
        if (!run(m_insertItem, "AlarmParameter_db_insertError:") || !insertLinks(key, *item)) {
            return false;
        }
    }
    return true;
}

bool SubscriptionRowWriter::insertLinks(ChannelKey key, const EventPlanItem& item)
{
    for (auto link = item.linkVideos.constBegin(); link != item.linkVideos.constEnd(); ++link) {
        m_insertLink.bindValue(0, key);
        m_insertLink.bindValue(1, item.AlarmType);
        m_insertLink.bindValue(2, link.key());
        m_insertLink.bindValue(3, link->myGroup);
        m_insertLink.bindValue(4, link->runFlagA);
        m_insertLink.bindValue(5, link->runFlagB);
        m_insertLink.bindValue(6, link->runValue);
        if (!run(m_insertLink, "LinkVideo_db_insertError:")) {
            return false;
        }
    }
    return true;
}

void SubscriptionRowWriter::finish()
{
    for (QSqlQuery* query : {&m_deleteChannel, &m_deleteItems, &m_deleteLinks, &m_insertChannel, &m_insertItem,
                             &m_insertLink}) {
        query->finish();
    }
}
