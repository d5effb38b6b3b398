/*
 * Gives the face tests a scripted device, a store path inside the test's program folder and a
 * watcher that answers modal windows. A test logs the device in through loginFaceDevice and then
 * scripts its answers with the zeroed records built here. Notices raised meanwhile end up in the
 * watcher's texts, in the order they appeared.
 */
#include "FaceFixture.h"

#include "CFaceManager.h"
#include "GlobalDataCenter.h"
#include "MessageCenter.h"
#include "ScriptedDatarelay.h"
#include "dialogs/ZMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QSettings>

#include <cstring>

ModalWatcher::ModalWatcher()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start(10);
}

void ModalWatcher::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    // Notice boxes are dealt with first, so a box that comes up before the expected dialog does
    // not use up the handler.
    if (auto* box = qobject_cast<ZMessageBox*>(modal)) {
        // The message is the longest text of the box (the title is "Notice").
        QString text;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().size() > text.size())
                text = label->text();
        }
        texts << text.trimmed();
        box->done(ZMessageBox::Ok);
        return;
    }
    if (m_dialog) {
        // The handler is taken out before it runs, since it may spin an event loop that polls
        // again, or install the next handler, which clearing afterwards would wipe out. A
        // moved-from std::function has no specified content, hence the explicit null.
        auto handler = std::move(m_dialog);
        m_dialog = nullptr;
        handler(modal);
    }
}

void FaceFixture::SetUp()
{
    ResourceFixture::SetUp();
    facedevice::Reset();
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("system/storepath"), programDir.filePath(QStringLiteral("store")));
    settings.sync();
    watcher = new ModalWatcher;
}

void FaceFixture::TearDown()
{
    // The watcher goes first, so its timer cannot poll while the singletons are being destroyed.
    delete watcher;
    watcher = nullptr;
    CFaceManager::destroyInstance();
    if (MessageCenter::hasInstance())
        MessageCenter::destroyInstance();
    ResourceFixture::TearDown();
}

bool FaceFixture::loginFaceDevice(int id)
{
    // Address, port and password must agree with the record below, and the session is looked up by
    // the same address and port.
    scriptDevice(QStringLiteral("127.0.0.9"), 37777, QStringLiteral("pw"), 1);
    DeviceRecord d;
    d.deviceId = id;
    d.name = QStringLiteral("Gate face");
    d.ip = QStringLiteral("127.0.0.9");
    d.port = 37777;
    d.user = QStringLiteral("admin");
    d.passwd = QStringLiteral("pw");
    d.devclass = 3;
    d.addingMode = 1;
    d.videoInNum = 1;
    d.manufactory = 1;
    d.seqNum = QStringLiteral("FACE-1");
    registry->AddDevice(d, true);
    runLoginRound();
    return waitFor([] { return relaydouble::SessionOf("127.0.0.9", 37777) > 0; });
}

Kelmar_FACE_LIB FaceFixture::library(const char* id, const char* gbkName)
{
    Kelmar_FACE_LIB lib;
    // Zeroing first and copying at most size minus one bytes keeps each text terminated, even when
    // it is cut.
    std::memset(&lib, 0, sizeof lib);
    std::strncpy(lib.szLibId, id, sizeof lib.szLibId - 1);
    std::strncpy(lib.szLibName, gbkName, sizeof lib.szLibName - 1);
    return lib;
}

Kelmar_FACE_PERSON FaceFixture::person(const char* libraryId, const char* personId, const char* gbkName, int sex,
                                       int age, const char* firstPicture)
{
    Kelmar_FACE_PERSON p;
    std::memset(&p, 0, sizeof p);
    std::strncpy(p.szLibId, libraryId, sizeof p.szLibId - 1);
    std::strncpy(p.szPersonId, personId, sizeof p.szPersonId - 1);
    std::strncpy(p.szPersonName, gbkName, sizeof p.szPersonName - 1);
    p.nSex = sex;
    p.nAge = age;
    std::strncpy(p.stPictures[0].szPicName, firstPicture, sizeof p.stPictures[0].szPicName - 1);
    // The first picture gets this date even when its name is empty; the other picture slots stay
    // zero.
    p.stPictures[0].nYear = 2026;
    p.stPictures[0].nMonth = 1;
    p.stPictures[0].nDay = 2;
    return p;
}

Kelmar_FACE_RESULT FaceFixture::result(const char* recordId, const char* personKey, const char* gbkName, int similarity)
{
    Kelmar_FACE_RESULT r;
    std::memset(&r, 0, sizeof r);
    std::strncpy(r.szRecordId, recordId, sizeof r.szRecordId - 1);
    std::strncpy(r.szPersonKey, personKey, sizeof r.szPersonKey - 1);
    std::strncpy(r.szPersonName, gbkName, sizeof r.szPersonName - 1);
    r.nSimilarity = similarity;
    // The video record test expects exactly this moment, as "2026-12-18 09:30:05".
    r.nYear = 2026;
    r.nMonth = 12;
    r.nDay = 18;
    r.nHour = 9;
    r.nMinute = 30;
    r.nSecond = 5;
    return r;
}
