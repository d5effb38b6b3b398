#pragma once
// Brings the chosen parts of a staged configuration archive into a program folder.
//
// prepare() only reads: it checks every staged database (quick_check with
// trusted_schema off, and the tables it must hold), lists the parts the archive lacks and
// counts the sealed passwords that this installation cannot open. apply() first makes the
// changes the import asks for on the staged copies (groups dropped, the user database's
// log tables emptied, foreign folder paths dropped from config.ini), then replaces each
// target: written beside itself, synced, the old file kept, renamed over. Any failure puts
// every target back as it was.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class ConfigArchiveStage;

namespace ConfigImport {

struct Plan
{
    int parts = 0;
    // (staged file, target) in the order they are replaced: devices, subscriptions, map
    // pictures and e-maps, alarm records, users, plan views, the system files.
    QList<QPair<QString, QString>> files;
    // Names of checked parts' files that the archive lacks; their current files stay.
    QStringList missing;
    // Sealed passwords (devices, mail, the default device password) that must be
    // entered again because another installation sealed them.
    int unreadableSecrets = 0;
    bool dropGroups = false;
    bool clearUserLogs = false;
    QString stagedConfigIni;
};

// False with error when a staged database is unusable.
bool prepare(const ConfigArchiveStage& stage, int parts, const QString& programDir, Plan* plan, QString* error);

// Replaces the targets. False with error after every target was put back.
bool apply(const Plan& plan, const QString& programDir, QString* error);

#ifdef ORVANE_TEST_HOOKS
// Test seam: called before each step of each target (step 0 write beside, 1 keep the old
// file, 2 move its journal files aside, 3 rename into place, 4 after all targets); a true
// answer makes that step fail.
using FailureProbe = std::function<bool(const QString& target, int step)>;
void setFailureProbe(FailureProbe probe);
#endif

} // namespace ConfigImport
