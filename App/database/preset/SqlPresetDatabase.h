#pragma once

#include "SqlConnection.h"
#include "preset/PresetRecords.h"

#include <QList>

// The PTZ panel's presets, cruise paths and cruise points in db_preset.db. Each use
// constructs a wrapper, opens it, runs its operations, closes it and destroys it; only one
// wrapper may be alive at a time, as all share one connection name.
class SqlPresetDatabase
{
public:
    SqlPresetDatabase();
    ~SqlPresetDatabase();

    SqlPresetDatabase(const SqlPresetDatabase&) = delete;
    SqlPresetDatabase& operator=(const SqlPresetDatabase&) = delete;

    bool open();
    void createTables();
    void close();

    bool addPresetPoint(const PresetPointRecord& record);
    void getPresetPoints(QList<PresetPointRecord>& out, int myDevice, int waynum);
    bool deletePresetPoint(int presetPointId);
    void deletePresetPointsByDevice(int myDevice);

    int getMaxCruisePathId();
    bool addCruisePath(const CruisePathRecord& record);
    bool getCruisePath(CruisePathRecord& out, const QString& name, int myDevice, int waynum);
    bool getCruisePathOfChannel(CruisePathRecord& out, const QString& name, int channelId);
    void deleteCruisePathsByDevice(int myDevice);

    int getMaxPresetPointBindId();
    bool addPresetPointBind(const PRESETPOINTBIND& record);
    void getPresetPointBind(int presetPointId, PRESETPOINTBIND& out);
    void getPresetPointBindsByPath(QList<PRESETPOINTBIND>& out, int myPath);
    bool modifyPresetPointBind(int presetPointId, const PRESETPOINTBIND& record);
    bool hasPresetPointBind(int presetNumber);
    bool deletePresetPointBindsById(int presetPointId);
    bool deletePresetPointBindsByPresetPoint(int presetNumber);
    void deletePresetPointBindsByDevice(int myDevice);

private:
    bool execute(const char* label, const QString& sql, const QVariantList& values);
    int maxOfColumn(const char* label, const QString& sql);

    SqlConnection m_db;
};
