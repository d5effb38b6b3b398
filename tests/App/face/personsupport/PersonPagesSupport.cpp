/*
 * Sets up a temporary program folder and its singletons for the person page tests, answers notice
 * boxes while a test is blocked in them, and builds the notices the pages receive. FaceWorld
 * points the settings at the folder before it creates the singletons and tears them down in
 * reverse order. The Nexcore handed out by its factory records posts, which postsOf filters by
 * message id.
 */
#include "PersonPagesSupport.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "GlobalDataCenter.h"
#include "MessageCenter.h"
#include "support/ShellTestSupport.h"
#include "core/support/SqliteCli.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>

namespace facetest {

BoxAnswerer::BoxAnswerer(const QString& pressText)
{
    m_timer.setInterval(20);
    // A modal box runs its own event loop, so this timer still fires while the code that opened
    // the box is waiting for it. One box is handled per tick, because a click can open or destroy
    // other windows and leave the copied widget list stale.
    QObject::connect(&m_timer, &QTimer::timeout, [this, pressText] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<ZMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            QStringList parts;
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().trimmed().isEmpty())
                    parts << label->text().trimmed();
            // The texts are stored before the box is answered. Labels "Notice" and "Done" become
            // "Notice|Done", so saw("Done") matches by substring.
            m_texts << parts.join(QLatin1Char('|'));
            for (QPushButton* button : box->findChildren<QPushButton*>()) {
                if (!pressText.isEmpty() && button->text() == pressText && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            // Reached when no text was given or no visible button carries it, so that the waiting
            // code goes on in either case.
            box->close();
            return;
        }
    });
    m_timer.start();
}

BoxAnswerer::~BoxAnswerer() = default;

bool BoxAnswerer::saw(const QString& text) const
{
    for (const QString& t : m_texts)
        if (t.contains(text))
            return true;
    return false;
}

FaceWorld::FaceWorld() : m_folder(std::make_unique<QTemporaryDir>())
{
    shelltest::useFolder(m_folder->path());
    QDir::setCurrent(m_folder->path());
    QDir().mkpath(storeRoot());
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/storepath"), storeRoot());
    settings.sync();
    // The factory has to be in place before the first GetInstance.
    CCommon::SetNexcoreFactory([this] {
        m_nexcore = new RecordingNexcore;
        return m_nexcore;
    });
    CCommon::GetInstance();
    MessageCenter::getInstance();
    SqlVisitorDatabase::instance();
}

FaceWorld::~FaceWorld()
{
    // The folder is a member and so outlives this body: its files still exist while the singletons
    // shut down. The factory captures this and must not outlast the object.
    SqlVisitorDatabase::release();
    MessageCenter::destroyInstance();
    CCommon::DestroyInstance();
    CCommon::SetNexcoreFactory({});
    GlobalDataCenter::destroyInstance();
}

QString FaceWorld::storeRoot() const
{
    return m_folder->path() + QStringLiteral("/store");
}

QString FaceWorld::dbFile() const
{
    return m_folder->path() + QStringLiteral("/db_vistor.db");
}

void FaceWorld::clearTables()
{
    for (const char* table : {"orgtable", "table_person", "vistorInfoTable"})
        rows(dbFile(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
}

QString FaceWorld::writePicture(const QString& path, const QColor& colour, int width, int height)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPG", 95);
    return path;
}

PushButton* titleButton(QWidget* page, const QString& toolTip)
{
    for (PushButton* b : page->findChildren<PushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString tip = b->toolTip();
        // The match works one way: "Max" also finds a button now showing "Restore", but "Restore"
        // does not find "Max".
        if (tip == toolTip || (toolTip == QLatin1String("Max") && tip == QLatin1String("Restore")))
            return b;
    }
    return nullptr;
}

DEVICENOTICE* makeNotice(int msgId)
{
    auto* n = new DEVICENOTICE();
    n->AddRef();
    n->nMsgId = msgId;
    return n;
}

DEVICENOTICE* makeCapture(int alarmType, const QString& path, int deviceId)
{
    DEVICENOTICE* n = makeNotice(804);
    n->nSubId = alarmType;
    n->strExtra = path;
    n->strDevId = QString::number(deviceId);
    return n;
}

void emitNotice(DEVICENOTICE* notice)
{
    // The caller's reference is not released here.
    emit CCommon::GetInstance()->signalDeviceNotice(static_cast<void*>(notice));
}

QStringList rows(const QString& dbFile, const QString& sql)
{
    return sqliteRows(dbFile, sql);
}

std::vector<Dorv_Proto_t> postsOf(RecordingNexcore* nexcore, int msgId)
{
    std::vector<Dorv_Proto_t> out;
    for (const RecordingNexcore::Post& p : nexcore->posts())
        if (p.record.nMsgId == msgId)
            out.push_back(p.record);
    return out;
}

} // namespace facetest
