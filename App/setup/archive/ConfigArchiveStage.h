#pragma once
// A configuration archive taken apart safely into a fresh private folder (mode 0700) that
// lives as long as this object. Only the known file names, the marker and files of the map
// picture folder, each of one clean name component, are taken; links, folders, duplicates
// and names with separators or control characters make the whole archive invalid. Entry count and sizes are capped, counted as written, and
// the archive's own permissions are ignored.

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

class ConfigArchiveStage
{
public:
    struct Limits
    {
        int maxEntries = 4096;
        qint64 maxEntryBytes = qint64(8) << 30;
        qint64 maxTotalBytes = qint64(16) << 30;
        // Room left free on the staging volume.
        qint64 reserveBytes = qint64(64) << 20;
    };
#ifdef ORVANE_TEST_HOOKS
    static void setLimits(const Limits& limits);
#endif
    static Limits limits();

    enum class Result { Ok, Invalid, OldVersion };

    ConfigArchiveStage();
    ~ConfigArchiveStage();

    // Drops what an earlier archive left and takes this one apart. detail says why an
    // archive was refused (for the log).
    Result extractDir(const QString& archivePath, QString* detail = nullptr);
    // Removes the folder and everything in it.
    void clear();

    bool isReady() const { return m_dir != nullptr; }
    QString folder() const;
    QString filePath(const QString& name) const;
    // Whether the archive had its own content marker, and its flags when it had.
    bool hasMarker() const { return m_hasMarker; }
    int flags() const { return m_flags; }
    // Known data files and the map folder's files taken from the archive (which of these
    // are pictures the import decides by their content).
    QStringList files() const { return m_files; }
    QStringList pictures() const { return m_pictures; }
    bool has(const QString& name) const { return m_files.contains(name); }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_hasMarker = false;
    int m_flags = 0;
    QStringList m_files;
    QStringList m_pictures;
};
