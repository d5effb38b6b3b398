#pragma once

#include "KelmarFaceRecords.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The two passes over a search's records that must stay fast at 10,240 records.
namespace faceresults {

// Keeps the records whose similarity reaches the threshold, in their order, in one pass;
// returns how many are kept (they now open the array).
int keepAtLeast(Kelmar_FACE_RESULT* records, int count, int threshold);

// The group keys from the largest group to the smallest, equal sizes in ascending key order.
QStringList groupOrder(const QMap<QString, QList<Kelmar_FACE_RESULT>>& groups);

} // namespace faceresults
