#pragma once

#include "KelmarFaceRecords.h"
#include "frames/ShadowPop.h"

#include <QMap>
#include <QString>

class CPicLabel;
class MyPushButton;
class QComboBox;
class QLineEdit;

// Adds a captured face as a picture of a person already in a device face library: the
// operator picks the library, the person and the position (0 to 2) the capture takes; OK
// deletes the picture stored there, if any, and uploads the capture.
class LibrarySupplementPage : public ShadowPop
{
    Q_OBJECT

public:
    explicit LibrarySupplementPage(QWidget* parent = nullptr);

    // Lists the device's libraries; false (after "Get FaceLib Failed") when there are none.
    bool loadFaceLibs(int deviceId);
    void setCapturePicture(const QString& path);
    void showPerson(Kelmar_FACE_PERSON person);

    // Test hooks.
    QComboBox* libraryBox() const { return m_libraries; }
    QComboBox* personBox() const { return m_persons; }
    CPicLabel* positionPicture(int n) const { return m_positions[n]; }
    int selectedPosition() const { return m_selected; }
    QLineEdit* sexField() const { return m_sex; }
    QLineEdit* ageField() const { return m_age; }
    MyPushButton* okButton() const { return m_ok; }

private slots:
    void slotOK(bool);
    void slotCancel(bool);
    void slotPiclableClick(QString str);
    void slotLibIndexChanged(int i);
    void slotPersonIndexChanged(int i);

private:
    const Kelmar_FACE_PERSON* currentPerson() const;

    int m_deviceId = 0;
    QString m_capturePath;
    QString m_positionPaths[3];
    int m_selected = -1;
    QMap<QString, QMap<QString, Kelmar_FACE_PERSON>> m_cache;
    QComboBox* m_libraries = nullptr;
    QComboBox* m_persons = nullptr;
    QLineEdit* m_sex = nullptr;
    QLineEdit* m_age = nullptr;
    QLineEdit* m_idType = nullptr;
    QLineEdit* m_idNumber = nullptr;
    CPicLabel* m_capture = nullptr;
    CPicLabel* m_positions[3] = {};
    MyPushButton* m_ok = nullptr;
    MyPushButton* m_cancel = nullptr;
};
