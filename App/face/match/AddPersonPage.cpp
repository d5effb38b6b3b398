#include "AddPersonPage.h"

#include "CCommon.h"
#include "FaceLibraryCalls.h"
#include "FacePictures.h"
#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "buttons/ClickedLabel.h"
#include "buttons/MyPushButton.h"
#include "dialogs/ZMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegExpValidator>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {
void notice(const QString& text)
{
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
}
} // namespace

AddPersonPage::AddPersonPage(int deviceId, int mode, QWidget* parent) : ShadowPop(parent, true), m_deviceId(deviceId), m_mode(mode)
{
    std::memset(&m_person, 0, sizeof m_person);
    resize(800, 600);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    if (mode == 2)
        setTitle(tr("Add Person"));
    auto sized = [](QWidget* w) {
        w->setFixedSize(180, 23);
        return w;
    };
    m_libraries = new QComboBox(this);
    m_name = new QLineEdit(this);
    m_sex = new QComboBox(this);
    m_sex->addItems({QStringLiteral(" "), tr("Male"), tr("Female")});
    m_age = new QLineEdit(this);
    m_age->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$")), m_age));
    m_idType = new QComboBox(this);
    m_idType->addItems({QString(), tr("ID Card"), tr("Passport"), tr("Officers Card"), tr("Army Identity Card")});
    m_idNumber = new QLineEdit(this);
    m_idNumber->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[A-Za-z0-9]+$")), m_idNumber));
    m_address = new QTextEdit(this);
    m_address->setFixedHeight(46);
    m_address->setAcceptRichText(false);
    m_remark = new QTextEdit(this);
    m_remark->setAcceptRichText(false);
    for (QComboBox* box : {m_libraries, m_sex, m_idType}) {
        sized(box);
        box->setStyleSheet(facestyle::comboStyle());
    }
    sized(m_name);
    sized(m_age);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 1);
    const QString labels[] = {tr("FaceLib"), tr("Name"), tr("Sex"), tr("Age"), tr("ID Type"), tr("ID Number"),
                              tr("Address"), tr("Remark")};
    QWidget* fields[] = {m_libraries, m_name, m_sex, m_age, m_idType, m_idNumber, m_address, m_remark};
    for (int row = 0; row < 8; ++row) {
        auto* l = new QLabel(labels[row], this);
        l->setFont(font);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(fields[row], row, 1);
    }
    auto* pictures = new QHBoxLayout;
    for (int n = 0; n < 3; ++n) {
        m_pictures[n] = new ClickedLabel(this);
        m_pictures[n]->setFixedSize(260, 200);
        m_pictures[n]->setPicture(QString());
        pictures->addWidget(m_pictures[n]);
        connect(m_pictures[n], &ClickedLabel::clicked, this, &AddPersonPage::slotPiclableClick);
        connect(m_pictures[n], &ClickedLabel::closeclicked, this, &AddPersonPage::slotPiclableClose);
    }
    QHBoxLayout* buttons = facelibrary::buttonRow(this, &m_ok, &m_cancel);
    auto* page = new QVBoxLayout(this);
    page->addSpacing(40);
    page->addLayout(grid);
    page->addLayout(pictures);
    page->addSpacing(10);
    page->addLayout(buttons);
    page->addSpacing(10);
    connect(m_ok, &QPushButton::clicked, this, &AddPersonPage::slotOK);
    connect(m_cancel, &QPushButton::clicked, this, &AddPersonPage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, [this] { slotCancel(false); });
}

int AddPersonPage::setPerson(Kelmar_FACE_PERSON person, QString picturePath)
{
    int r = -1;
    const QVector<Kelmar_FACE_LIB> libs = facelibrary::libraries(m_deviceId, &r);
    const QString wanted = facetext::utf8(person.szLibId);
    for (const Kelmar_FACE_LIB& lib : libs) {
        const QString id = facetext::utf8(lib.szLibId);
        m_libraries->addItem(facetext::gbk(lib.szLibName), id);
        if (id == wanted)
            m_libraries->setCurrentIndex(m_libraries->count() - 1);
    }
    if (r < 0 || libs.isEmpty()) {
        notice(tr("No FaceLib!Please add a FaceLib!"));
        return -1;
    }
    if (m_libraries->currentText().isEmpty())
        m_libraries->setCurrentIndex(0);
    m_person = person;
    m_name->setText(facetext::gbk(person.szPersonName));
    m_age->setText(QString::number(person.nAge));
    m_sex->setCurrentIndex(person.nSex);
    const int type = m_idType->findText(facetext::gbk(person.szIdType));
    if (type >= 0)
        m_idType->setCurrentIndex(type);
    m_idNumber->setText(facetext::gbk(person.szIdNumber));
    m_address->setPlainText(facetext::gbk(person.szAddress));
    m_remark->setPlainText(facetext::gbk(person.szRemark));
    if (m_mode == 2 && !picturePath.isEmpty())
        m_pictures[0]->setPicture(facepictures::underStore(picturePath));
    return 0;
}

void AddPersonPage::writeForm(const QString& name)
{
    m_person.nAge = m_age->text().toInt();
    m_person.nSex = m_sex->currentIndex();
    CCommon::ToGbk(name, m_person.szPersonName, sizeof m_person.szPersonName);
    CCommon::ToGbk(m_idType->currentText(), m_person.szIdType, sizeof m_person.szIdType);
    CCommon::ToGbk(m_idNumber->text(), m_person.szIdNumber, sizeof m_person.szIdNumber);
    CCommon::ToGbk(m_address->toPlainText(), m_person.szAddress, sizeof m_person.szAddress);
    CCommon::ToGbk(m_remark->toPlainText(), m_person.szRemark, sizeof m_person.szRemark);
}

int AddPersonPage::addPerson()
{
    const QByteArray library = m_libraries->currentData().toString().toLocal8Bit();
    return CCommon::GetInstance()->AddFacePerson(m_deviceId, library.constData(), m_person.szPersonName,
                                                 m_person.szPersonId, sizeof m_person.szPersonId);
}

bool AddPersonPage::upload(const QString& file, int n)
{
    char personId[sizeof m_person.szPersonId + 1] = {};
    std::memcpy(personId, m_person.szPersonId, sizeof m_person.szPersonId);
    Kelmar_FACE_PICTURE added;
    if (facelibrary::addPicture(m_deviceId, personId, facelibrary::uploadBytes(file), &added) < 0)
        return false;
    std::memcpy(m_person.stPictures[n].szPicName, added.szPicName, sizeof added.szPicName);
    m_person.stPictures[n].szPicName[sizeof added.szPicName - 1] = '\0';
    return true;
}

int AddPersonPage::positionOf(ClickedLabel* p) const
{
    for (int n = 0; n < 3; ++n) {
        if (m_pictures[n] == p)
            return n;
    }
    return -1;
}

void AddPersonPage::showStored(ClickedLabel* p, int n)
{
    QString path;
    facepictures::libraryPicture(m_deviceId, m_person.stPictures[n], path, false);
    p->setPicture(facepictures::underStore(path));
}

void AddPersonPage::slotOK(bool)
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        notice(tr("Name can't be empty!"));
        return;
    }
    if (!m_idType->currentText().isEmpty() && m_idNumber->text().isEmpty()) {
        notice(tr("Please enter the ID Number!"));
        return;
    }
    writeForm(name);
    if (m_person.szPersonId[0] != '\0') {
        done(1);
        return;
    }
    if (addPerson() < 0) {
        notice(tr("Add Person Failed!"));
        return;
    }
    m_changed = true;
    const QString first = m_pictures[0]->picturePath();
    if (first.isEmpty()) {
        notice(tr("Add Person Succeed, please add face image!"));
        return;
    }
    if (m_person.stPictures[0].szPicName[0] != '\0') {
        done(1);
        return;
    }
    if (!upload(first, 0)) {
        notice(tr("Add Face Image Failed!"));
        m_pictures[0]->setPicture(QString());
        return;
    }
    done(1);
}

void AddPersonPage::slotPiclableClick(ClickedLabel* p)
{
    const int n = positionOf(p);
    if (n < 0)
        return;
    if (m_person.szPersonId[0] == '\0') {
        if (m_name->text().isEmpty()) {
            notice(tr("Name can't be empty!"));
            p->setPicture(QString());
            return;
        }
        writeForm(m_name->text());
        if (addPerson() < 0) {
            notice(tr("Add Person Failed!"));
            p->setPicture(QString());
            return;
        }
    }
    m_changed = true;
    Kelmar_FACE_PICTURE& stored = m_person.stPictures[n];
    if (stored.szPicName[0] != '\0') {
        if (CCommon::GetInstance()->DeleteFacePicture(m_deviceId, &stored) < 0) {
            notice(tr("Delete Face Image Failed!"));
            showStored(p, n);
            return;
        }
        // The device's picture is gone: so goes its local copy, but only a file of the
        // device's library folder.
        facepictures::removeLibraryCopy(m_deviceId, stored);
        std::memset(&stored, 0, sizeof stored);
    }
    if (!upload(p->picturePath(), n)) {
        notice(tr("Add Face Image Failed!"));
        p->setPicture(QString());
    }
}

void AddPersonPage::slotPiclableClose(ClickedLabel* p)
{
    const int n = positionOf(p);
    if (n < 0)
        return;
    m_changed = true;
    Kelmar_FACE_PICTURE& stored = m_person.stPictures[n];
    if (stored.szPicName[0] == '\0')
        return;
    if (CCommon::GetInstance()->DeleteFacePicture(m_deviceId, &stored) < 0) {
        notice(tr("Delete Face Image Failed!"));
        showStored(p, n);
        return;
    }
    std::memset(&stored, 0, sizeof stored);
}

void AddPersonPage::slotCancel(bool)
{
    done(m_changed ? 1 : 0);
}
