#pragma once

#include "MessageDispatcher.h"
#include "visitor/VisitorRecords.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "FeatureRequests.h"
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class ZMenu;

// The dialog in which the operator registers one person: name, gender, organisation,
// credential, unit and a face photo taken from the live face-capture alarms. Saving stores
// the person, writes the photo to the photo folder and hands the face feature to the
// compare list (request 903).
class GuestEditWindow : public QWidget, public MessageDispatcher
{
    Q_OBJECT

public:
    explicit GuestEditWindow(QWidget* parent = nullptr);
    ~GuestEditWindow() override;

    // Where the feature of a saved person goes; without it nothing is sent.
    void setFeatureRequests(FeatureRequests* requests) { m_requests = requests; }
    void setBlackMode(bool on);
    // 0 after a save that passed the checks, -1 when a check failed.
    int savePerson(bool keepOpen);
    void saveAndContinue();
    void dispatchMessage(DEVICENOTICE* notice) override;
    void buildOrgMenu();
    bool addChildMenus(ZMenu* menu);

    // The form, for tests.
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* numberEdit() const { return m_numberEdit; }
    QLineEdit* unitEdit() const { return m_unitEdit; }
    QComboBox* genderBox() const { return m_genderBox; }
    QComboBox* credentialBox() const { return m_credBox; }
    QPushButton* orgButton() const { return m_orgButton; }
    QPushButton* takePicButton() const { return m_takePic; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* saveContinueButton() const { return m_saveContinue; }
    ZMenu* orgMenu() const { return m_orgMenu; }
    QLabel* photoLabel() const { return m_photoLabel; }
    bool isCapturing() const { return m_capturing; }
    bool featureReady() const { return m_featureReady; }
    const PersonRecord& person() const { return *m_person; }
    // The organisation chosen in the menu (title and code as the menu reports them).
    void chooseOrg(const QString& title, const QString& code);
    void toggleCapture();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildForm();
    void resetForm();
    void resetPerson();
    bool fail(const QString& text);
    void closeEditor();

    bool m_capturing = false;
    bool m_featureReady = false;
    bool blackMode = false;
    QList<OrgNode> m_orgs;
    int featureWords = 0;
    QString photoPath;
    QPixmap m_shadow;
    ZMenu* m_orgMenu = nullptr;
    std::unique_ptr<PersonRecord> m_person;
    QPointer<FeatureRequests> m_requests;

    QLineEdit* m_nameEdit = nullptr;
    QComboBox* m_genderBox = nullptr;
    QPushButton* m_orgButton = nullptr;
    QComboBox* m_credBox = nullptr;
    QLineEdit* m_numberEdit = nullptr;
    QLineEdit* m_unitEdit = nullptr;
    QLabel* m_idcardLabel = nullptr;
    QLabel* m_photoLabel = nullptr;
    QPushButton* m_takePic = nullptr;
    QPushButton* m_saveContinue = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_close = nullptr;
};
