// The facade's copy of every preset point, so that the PTZ panel lists, finds and numbers
// presets without a database query. GUI thread only.
#include "CCommon.h"

#include "preset/SqlPresetDatabase.h"

void CCommon::LoadPresetPoints()
{
    QList<PresetPointRecord> rows;
    SqlPresetDatabase db;
    if (db.open()) {
        db.getPresetPoints(rows, 0, -1);
        db.close();
    }
    presetPoints = rows;
}

void CCommon::AddPresetPoint(const PresetPointRecord& record)
{
    presetPoints.append(record);
}

void CCommon::RemovePresetPoint(int presetPointId)
{
    for (int i = 0; i < presetPoints.size(); ++i) {
        if (presetPoints[i].presetPointId == presetPointId) {
            presetPoints.removeAt(i);
            return;
        }
    }
}

void CCommon::GetPresetPoint(PresetPointRecord& out, int presetPointId)
{
    for (const PresetPointRecord& p : presetPoints) {
        if (p.presetPointId == presetPointId)
            out = p;
    }
}

void CCommon::GetPresetPointsOfChannel(QList<PresetPointRecord>& out, int deviceId, int channel)
{
    for (const PresetPointRecord& p : presetPoints) {
        if (p.myDevice == deviceId && p.waynum == channel)
            out.append(p);
    }
}

int CCommon::GetMaxPresetPointId() const
{
    int max = 0;
    for (const PresetPointRecord& p : presetPoints)
        max = qMax(max, p.presetPointId);
    return max;
}

bool CCommon::HasPresetPoint(const QString& name, int presetPointId) const
{
    for (const PresetPointRecord& p : presetPoints) {
        if (p.presetPointId == presetPointId && p.name == name)
            return true;
    }
    return false;
}
