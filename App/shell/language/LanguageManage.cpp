#include "LanguageManage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTranslator>

LanguageManage::LanguageManage(const QString& programDir, QObject* parent) : QObject(parent), m_programDir(programDir)
{
    readLanguageList();
}

QStringList LanguageManage::parseLanguageList(const QByteArray& text)
{
    QStringList entries;
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line starts no entry
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('#'))
            continue;
        entries.append(QString::fromUtf8(line));
    }
    return entries;
}

void LanguageManage::readLanguageList()
{
    QFile file(QDir(m_programDir).filePath(QStringLiteral("language.ini")));
    if (file.open(QIODevice::ReadOnly))
        m_entries = parseLanguageList(file.readAll());
    else
        m_readError = file.errorString();
}

int LanguageManage::installLanguage(int sysLang)
{
    if (sysLang < 0 || sysLang >= m_entries.size())
        return -1;
    const QStringList fields = m_entries.at(sysLang).split(QLatin1Char('-'));
    const QDir folder(QDir(m_programDir).filePath(QStringLiteral("language")));
    int installed = 0;
    for (int i = 1; i < fields.size(); ++i) {
        const QString name = fields.at(i).trimmed();
        // A file name only: an entry cannot reach outside the language folder.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
            continue;
        auto* translator = new QTranslator(this);
        if (translator->load(folder.filePath(name)) && QCoreApplication::installTranslator(translator)) {
            ++installed;
        } else {
            qDebug() << "Translator not loaded:" << folder.filePath(name);
            delete translator;
        }
    }
    return installed;
}
