#pragma once

#include <QObject>
#include <QStringList>

// Installs the translators of the configured interface language once at start-up. The
// languages are the entries of "language.ini" in the program's folder (lines starting with
// "#" are comments; every other line is one entry "Name-file1.qm-file2.qm..."); the value of
// system/syslang picks the entry, whose files are loaded from the folder "language".
class LanguageManage : public QObject
{
    Q_OBJECT

public:
    explicit LanguageManage(const QString& programDir, QObject* parent = nullptr);

    // Loads and installs the translators of the entry; returns how many were installed,
    // -1 when the setting names no entry (no language.ini, or a row beyond its entries).
    int installLanguage(int sysLang);
    QStringList languageEntries() const { return m_entries; }
    // Why "language.ini" could not be read (the file's error text); empty when it was read.
    QString readError() const { return m_readError; }

    static QStringList parseLanguageList(const QByteArray& text);

private:
    void readLanguageList();

    QString m_programDir;
    QStringList m_entries;
    QString m_readError;
};
