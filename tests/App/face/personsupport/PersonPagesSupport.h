#pragma once

#include "core/support/RecordingNexcore.h"

#include "picturebuttons/PushButton.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class DEVICENOTICE;
class PushButton;

namespace facetest {

// Answers every notice box (ZMessageBox) that comes up while it lives, pressing the button
// with the given text (or closing the box), and keeps the boxes' texts. Other modal windows
// are left alone.
class BoxAnswerer
{
public:
    explicit BoxAnswerer(const QString& pressText = QString());
    ~BoxAnswerer();
    QStringList texts() const { return m_texts; }
    bool saw(const QString& text) const;

private:
    QTimer m_timer;
    QStringList m_texts;
};

// One suite's world: a fresh program folder (config.ini, db_vistor.db, facedb), the facade
// over a recording Nexcore, and a picture store root for capture pictures.
class FaceWorld
{
public:
    FaceWorld();
    ~FaceWorld();
    QString folder() const { return m_folder->path(); }
    QString storeRoot() const;
    QString dbFile() const;
    RecordingNexcore* nexcore() const { return m_nexcore; }
    // Empties the three visitor tables.
    void clearTables();
    // Writes a solid-colour JPEG and returns its path.
    static QString writePicture(const QString& path, const QColor& colour, int width = 64, int height = 48);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    RecordingNexcore* m_nexcore = nullptr;
};

// The frame button of a page (its direct child) with this tooltip ("Return", "Close"; the
// maximise button answers to "Max" and "Restore").
PushButton* titleButton(QWidget* page, const QString& toolTip);

// A notice as the facade makes it, owned by the caller (Release when done).
DEVICENOTICE* makeNotice(int msgId);
// An alarm notice of a face capture whose picture lies at `path`.
DEVICENOTICE* makeCapture(int alarmType, const QString& path, int deviceId = 7);
// Hands a notice to every signalDeviceNotice receiver, as the notice tick does.
void emitNotice(DEVICENOTICE* notice);
// Runs sql through the sqlite3 tool on the visitor database.
QStringList rows(const QString& dbFile, const QString& sql);
// Posts of one message id the recording Nexcore kept.
std::vector<Dorv_Proto_t> postsOf(RecordingNexcore* nexcore, int msgId);

} // namespace facetest
