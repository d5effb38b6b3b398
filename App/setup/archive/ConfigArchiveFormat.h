#pragma once
// The configuration archive (.cfg): a ZIP archive whose entries are stored flat under bare
// file names. The first entry "config" is the 8-byte content marker: the big-endian magic
// 0xE1E2E3E5, then the big-endian content flags saying which parts the archive holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ConfigArchive {

constexpr uint32_t kMagic = 0xE1E2E3E5u;
// Archives of the previous format carry this magic; they are refused.
constexpr uint32_t kOldMagic = 0xE1E2E3E4u;
constexpr char kMarkerName[] = "config";

enum Part : int {
    Devices = 0x1,
    Groups = 0x2,
    AlarmSub = 0x4,
    EventPlan = 0x8,
    TvWall = 0x10,
    ViewPlan = 0x20,
    AlarmEvent = 0x40,
    User = 0x80,
    System = 0x100,
    Emap = 0x200,
};
constexpr int kAllParts = 0x3FF;

// One file of the archive: its entry name, the part that carries it, whether import
// replaces it, and for a database the tables that a usable copy must hold.
struct KnownFile
{
    const char* name;
    int part;
    bool imported;
    QStringList tables;
};

// The eleven data files in archive order (the marker not included).
const QList<KnownFile>& knownFiles();
const KnownFile* findKnown(const QString& name);
// The known files of a part, in archive order.
QList<KnownFile> filesOfPart(int part);

// The marker's eight bytes for these flags.
QByteArray marker(int flags);
enum class MarkerState { Valid, OldVersion, Invalid };
// Reads a marker; flags is set only for a valid one. The magic is read unsigned.
MarkerState readMarker(const QByteArray& bytes, int* flags);

// A name that may become a file in a folder of ours: one component, no separators, no
// NUL or control characters, not "." or "..", at most 255 bytes.
bool isCleanName(const QString& name);
// A name a file of the map picture folder may carry in the archive: clean, and neither a
// known file's name nor the marker's, which the archive's flat entries would confuse.
// Whether such a file is a picture is told by its content when it is imported.
bool isMapFileName(const QString& name);

// The parts in the order an import replaces their files.
const QList<int>& importOrder();

// The check-box rules, applied after a click on the box of `clicked` that left it in
// state `checked`; returns the new set of checked parts.
int applyCheckRules(int checkedParts, int clicked, bool checked);

} // namespace ConfigArchive
