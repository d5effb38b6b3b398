#pragma once

#include "KelmarFaceRecords.h"
#include "frames/ShadowPop.h"

class ClickedLabel;
class MyPushButton;
class QComboBox;
class QLineEdit;
class QTextEdit;

// Registers a new person in a device face library with up to three pictures, the capture in
// the first place. The device creates the person at the first action that needs it (OK, or
// a chosen picture); from then on each picture chosen or removed is uploaded or deleted at
// once.
class AddPersonPage : public ShadowPop
{
    Q_OBJECT

public:
    AddPersonPage(int deviceId, int mode, QWidget* parent = nullptr);

    // 0 when ready to be shown; -1 (after "No FaceLib!Please add a FaceLib!") when the
    // device has no face library.
    int setPerson(Kelmar_FACE_PERSON person, QString picturePath);

    // Test hooks.
    bool changed() const { return m_changed; }
    const Kelmar_FACE_PERSON& person() const { return m_person; }
    QComboBox* libraryBox() const { return m_libraries; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* ageField() const { return m_age; }
    QComboBox* sexBox() const { return m_sex; }
    QComboBox* idTypeBox() const { return m_idType; }
    QLineEdit* idNumberField() const { return m_idNumber; }
    ClickedLabel* picture(int n) const { return m_pictures[n]; }
    MyPushButton* okButton() const { return m_ok; }
    MyPushButton* cancelButton() const { return m_cancel; }

private slots:
    void slotOK(bool);
    void slotCancel(bool);
    void slotPiclableClick(ClickedLabel* p);
    void slotPiclableClose(ClickedLabel* p);

private:
    void writeForm(const QString& name);
    int addPerson();
    bool upload(const QString& file, int n);
    int positionOf(ClickedLabel* p) const;
    void showStored(ClickedLabel* p, int n);

    int m_deviceId = 0;
    int m_mode = 0;
    bool m_changed = false;
    Kelmar_FACE_PERSON m_person;
    QComboBox* m_libraries = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_sex = nullptr;
    QLineEdit* m_age = nullptr;
    QComboBox* m_idType = nullptr;
    QLineEdit* m_idNumber = nullptr;
    QTextEdit* m_address = nullptr;
    QTextEdit* m_remark = nullptr;
    ClickedLabel* m_pictures[3] = {};
    MyPushButton* m_ok = nullptr;
    MyPushButton* m_cancel = nullptr;
};
