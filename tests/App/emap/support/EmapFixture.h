#pragma once
// The e-map tests' program folder: the real facade and registry (core fixture), the e-map
// database and the map folder "mapimg" in a temporary folder, and every notice or question
// of the page answered here and recorded instead of shown.

#include "AlarmSubscribeManage.h"
#include "EMapGraphicsView.h"
#include "EMapPrompt.h"
#include "MessageCenter.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "support/CoreFixture.h"
#include "support/SqliteCli.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

struct Prompted {
    QString title;
    QString text;
    int buttons = 0;
};

class EmapFixture : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(mapFolder()));
        EMapPrompt::setAnswer([this](const QString& title, const QString& text, int buttons) {
            prompts.append({title, text, buttons});
            return answer;
        });
    }

    void TearDown() override
    {
        EMapPrompt::setAnswer({});
        EMapGraphicsView::setDialogRunner({});
        SqlEmapDatabase::release();
        AlarmSubscribeManage::destroyInstance();
        MessageCenter::destroyInstance();
        CDevManager::DestroyInstance();
        CoreFixture::TearDown();
    }

    QString mapFolder() const { return programDir.filePath(QStringLiteral("mapimg")); }
    QString dbFile() const { return programDir.filePath(QStringLiteral("db_emap.db")); }
    QString sql(const QString& statement) const { return sqliteRows(dbFile(), statement).join(QLatin1Char('\n')); }

    // A PNG of one colour.
    static QString writePicture(const QString& path, int w, int h, QColor colour = QColor(40, 120, 60))
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    // A map row as another program run (or an archive) left it.
    int seedMap(const char* name, int parent, const QString& url, double x = 0, double y = 0)
    {
        MapDBInfo map;
        SqlRecordText::copy(map.name, QByteArray(name));
        SqlRecordText::copy(map.url, url.toUtf8());
        map.parent = parent;
        map.posx = x;
        map.posy = y;
        EXPECT_TRUE(SqlEmapDatabase::instance()->addMap(&map));
        return map.id;
    }
    int seedIcon(const char* name, int mapId, int device, int channel, double x, double y)
    {
        MapDevDBInfo icon;
        SqlRecordText::copy(icon.name, QByteArray(name));
        icon.mapid = mapId;
        icon.devid = device;
        icon.chanid = channel;
        icon.posx = x;
        icon.posy = y;
        EXPECT_TRUE(SqlEmapDatabase::instance()->addMapDevice(&icon));
        return icon.id;
    }

    QStringList promptTexts() const
    {
        QStringList out;
        for (const Prompted& p : prompts)
            out.append(p.text);
        return out;
    }

    QList<Prompted> prompts;
    int answer = 0x400;
};
