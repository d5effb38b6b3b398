// The facade's relay of a changed stored alarm to the event pages and the level counters,
// and the event database's line to it.
#include "FacadeAlarmNotifier.h"
#include "alarm/SqlEventDatabase.h"
#include "support/CoreFixture.h"

#include <QSignalSpy>

#include <cstring>

namespace {

// Sends changed and new alarms into CCommon and records what it emits: level steps through
// signalUpdateLevelStatistic and the record itself through signalEventChanged. The receiver object
// answers whether an event's card is shown, so a test that depends on this sets the answer first.
// The first two tests call the facade directly; the last updates a stored alarm in
// SqlEventDatabase and expects the same signals by way of FacadeAlarmNotifier.
class StoredAlarmRelayTest : public CoreFixture
{
protected:
    // Answers the card question as an event centre that shows `shown` would.
    void showCard(bool shown)
    {
        // The answer is written through a bool reference owned by the emitter, so the slot must
        // run inside the emit; a queued call would come too late to be read.
        QObject::connect(
            common, &CCommon::signalCheckEventCardExist, &receiver,
            [shown](EventDBInfo&, bool& exist) { exist = shown; }, Qt::DirectConnection);
    }
    QObject receiver;
};

TEST_F(StoredAlarmRelayTest, ChangedAlarmMovesTheCountersOnlyWhileItsCardIsShown)
{
    const struct Case
    {
        bool cardShown;
        int dealresult;
        bool levelRaised;
        // A raised level 3 with result 0 gives {2, -1} and {3, 1}: the alarm leaves the level
        // below and joins its new one. With a non-zero result it only leaves level 3, raised or
        // not.
        QList<QList<QVariant>> statistics; // (level, step) in emission order
        bool changed;
    } cases[] = {
        {false, 1001, true, {}, false},
        {true, 1001, false, {{3, -1}}, true},
        {true, 1002, true, {{3, -1}}, true},
        {true, 0, true, {{2, -1}, {3, 1}}, true},
        {true, 0, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "card " << c.cardShown << " result " << c.dealresult << " raised "
                                        << c.levelRaised);
        // Removes the previous case's answer, so that one slot alone writes the flag.
        QObject::disconnect(common, &CCommon::signalCheckEventCardExist, &receiver, nullptr);
        showCard(c.cardShown);
        QSignalSpy statistics(common, &CCommon::signalUpdateLevelStatistic);
        QSignalSpy changed(common, &CCommon::signalEventChanged);
        EventDBInfo record;
        record.id = 7;
        record.alarmlevel = 3;
        record.dealresult = c.dealresult;
        common->NotifyEventUpdated(&record, c.levelRaised);
        QList<QList<QVariant>> seen;
        for (const QList<QVariant>& args : statistics)
            seen.append({args.at(0), args.at(1)});
        EXPECT_EQ(seen, c.statistics);
        ASSERT_EQ(changed.count(), c.changed ? 1 : 0);
        if (c.changed) {
            EXPECT_EQ(changed.at(0).at(0).value<EventDBInfo>().id, 7);
        }
    }
}

TEST_F(StoredAlarmRelayTest, ArrivingAlarmRaisesItsLevelByOne)
{
    QSignalSpy statistics(common, &CCommon::signalUpdateLevelStatistic);
    EventDBInfo record;
    record.alarmlevel = 4;
    common->UpdateLevelStatistic(record);
    ASSERT_EQ(statistics.count(), 1);
    EXPECT_EQ(statistics.at(0).at(0).toInt(), 4);
    EXPECT_EQ(statistics.at(0).at(1).toInt(), 1);
}

TEST_F(StoredAlarmRelayTest, EventDatabaseUpdateReachesTheFacadeThroughTheNotifier)
{
    showCard(true);
    FacadeAlarmNotifier notifier;
    SqlEventDatabase* events = SqlEventDatabase::instance();
    events->setChangeNotifier(&notifier);
    EventDBInfo record;
    record.alarmtype = record.alarmsubtype = 3;
    record.alarmlevel = 2;
    record.dev = 5;
    record.chan = 1;
    std::strcpy(record.alarmtime, "2026-01-02 03:04:05");
    ASSERT_TRUE(events->addAlarm(&record));
    record.id = events->lastId(QStringLiteral("table_alarm"));
    // The spies start after addAlarm, so they count only what the update causes.
    QSignalSpy statistics(common, &CCommon::signalUpdateLevelStatistic);
    QSignalSpy changed(common, &CCommon::signalEventChanged);
    record.dealresult = 1001;
    ASSERT_TRUE(events->updateAlarm(&record, false));
    ASSERT_EQ(statistics.count(), 1);
    EXPECT_EQ(statistics.at(0).at(0).toInt(), 2);
    EXPECT_EQ(statistics.at(0).at(1).toInt(), -1);
    EXPECT_EQ(changed.count(), 1);
    // The notifier lives on this test's stack and the database holds its address, so it is
    // detached before it goes out of scope.
    events->setChangeNotifier(nullptr);
    SqlEventDatabase::release();
}

} // namespace
