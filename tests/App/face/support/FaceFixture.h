#pragma once

#include "FaceDeviceRelay.h"
#include "KelmarFaceRecords.h"
#include "support/ResourceFixture.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the program's notices while a test runs: every modal box that comes up has its
// text read and is closed with Ok; a modal dialog of a wanted kind is handed to the test.
class ModalWatcher : public QObject
{
    Q_OBJECT

public:
    ModalWatcher();
    // Called once with the next modal widget that is not a notice box.
    void onDialog(std::function<void(QWidget*)> handler) { m_dialog = std::move(handler); }
    QStringList texts;

private slots:
    void poll();

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_dialog;
};

// The resource fixture with one face device (id 1, class 3) logged in through the real
// registry, facade and Nexcore, and the face device of the scripted transport.
class FaceFixture : public ResourceFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers and logs in the face device; true when Nexcore holds its session.
    bool loginFaceDevice(int id = 1);

    static Kelmar_FACE_LIB library(const char* id, const char* gbkName);
    static Kelmar_FACE_PERSON person(const char* libraryId, const char* personId, const char* gbkName, int sex,
                                     int age, const char* firstPicture = "");
    static Kelmar_FACE_RESULT result(const char* recordId, const char* personKey, const char* gbkName,
                                     int similarity);

    ModalWatcher* watcher = nullptr;
};
