#pragma once

#include "SqlConnection.h"
#include "tvwall/TvWallRecords.h"

#include <QList>
#include <QObject>
#include <QStringList>

// The store of the TV walls (db_tvwall.db): walls, their decoding entries, grid cells, virtual
// screens and weekly task plans. Three tables are held in memory for the TV-wall pages; the
// decoder-node page deletes everything of a decoder's wall through deleteTvWall. Nothing in the
// program writes rows here.
class TvWallManage : public QObject
{
    Q_OBJECT

public:
    static TvWallManage* getInstance();
    static void destroyInstance();

    int getTvWalls(QList<TvWallRecord>& out) const;
    bool getTvWall(int wallId, TvWallRecord& out) const;
    int getDecodings(int wallId, QList<DecodingRecord>& out) const;
    int getVirtualScreens(int wallId, QList<VirtualScreenRecord>& out) const;
    // The last screen of the wall whose id equals the text exactly; all zero when none.
    VirtualScreenRecord& getVirtualScreen(VirtualScreenRecord& out, int wallId, const QString& screenId) const;
    // New arrays read from the file; the caller gives them back with freeArray.
    void queryGridItems(int wallId, GridItemRecord*& out, int& count);
    void queryVirtualScreens(int wallId, VirtualScreenRecord*& out, int& count);
    void queryVirtualScreen(int wallId, const QString& screenId, VirtualScreenRecord& out);
    template <typename Record>
    static void freeArray(Record* array, int count)
    {
        if (count > 0)
            delete[] array;
    }
    // Removes the wall the decoder drives with everything that belongs to it; 0.
    int deleteTvWall(int decoderId);

    static QStringList tableStatements();

signals:
    void signalAddNewTvwall(int);

private:
    TvWallManage();
    ~TvWallManage() override;

    int openDatabase();
    void loadAll();

    QList<TvWallRecord> m_walls;
    QList<DecodingRecord> m_decodings;
    QList<VirtualScreenRecord> m_screens;
    SqlConnection m_db;
};
