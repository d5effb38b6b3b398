#include "ShellRecords.h"

#include "EmapRecords.h"
#include "alarm/EventDBInfo.h"
#include "basedata/BaseDataRecords.h"
#include "preset/PresetRecords.h"
#include "records/PlayData.h"

#include <QTableWidgetItem>
#include <QTreeWidgetItem>
#include <QVariant>

RecordAttribute makeTimeRangeRecord(std::int64_t start, std::int64_t end)
{
    RecordAttribute record;
    record.kind = 2;
    record.value2 = 1;
    record.value3 = 1;
    record.value4 = static_cast<std::int32_t>(sizeof(RecordAttribute));
    record.startTime = start;
    record.endTime = end;
    return record;
}

namespace {

// Qt's tree and table items have no copy-assignable value semantics of their own; queued
// signals carry them by their construct/destruct pair.
template <typename T>
int registerByName(const char* name)
{
    const int id = qRegisterMetaType<T>(name);
    QMetaType::registerTypedef((QByteArray(name) + '&').constData(), id);
    return id;
}

} // namespace

void registerSignalMetaTypes()
{
    registerByName<PRESETPOINTBIND>("PRESETPOINTBIND");
    registerByName<EventDBInfo>("EventDBInfo");
    registerByName<QTreeWidgetItem>("QTreeWidgetItem");
    registerByName<MapDevDBInfo>("MapDevDBInfo");
    registerByName<MapDBInfo>("MapDBInfo");
    registerByName<SearchEventInfo>("SearchEventInfo");
    registerByName<QTableWidgetItem>("QTableWidgetItem");
    registerByName<PLAYDATA>("PLAYDATA");
    registerByName<RecordAttribute>("RecordAttribute");
    registerByName<TaskDownInfo>("TaskDownInfo");
    if (QMetaType::type("QVariant") != QMetaType::QVariant)
        QMetaType::registerTypedef("QVariant", QMetaType::QVariant);
}
