#include "LibrarySupplementPage.h"

#include "FaceLibraryCalls.h"
#include "FacePictures.h"
#include "FaceRecordText.h"
#include "FaceStyles.h"
#include "CCommon.h"
#include "buttons/CPicLabel.h"
#include "buttons/MyPushButton.h"
#include "dialogs/ZMessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {
void notice(const QString& text)
{
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
}
} // namespace

LibrarySupplementPage::LibrarySupplementPage(QWidget* parent) : ShadowPop(parent, true)
{
    setTitle(tr("Library Supplement"));
    resize(800, 600);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    auto label = [&](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setFont(font);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto field = [&] {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFont(font);
        return e;
    };
    m_libraries = new QComboBox(this);
    m_persons = new QComboBox(this);
    for (QComboBox* box : {m_libraries, m_persons})
        box->setStyleSheet(facestyle::comboStyle());
    m_sex = field();
    m_age = field();
    m_idType = field();
    m_idNumber = field();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(50, 0, 150, 0);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->addWidget(label(tr("FaceLib")), 0, 0);
    grid->addWidget(m_libraries, 0, 1, 1, 2);
    grid->addWidget(label(tr("Name")), 1, 0);
    grid->addWidget(m_persons, 1, 1, 1, 2);
    grid->addWidget(label(tr("Sex")), 2, 0);
    grid->addWidget(m_sex, 2, 1);
    grid->addWidget(label(tr("Age")), 3, 0);
    grid->addWidget(m_age, 3, 1);
    grid->addWidget(label(tr("ID Type")), 4, 0);
    grid->addWidget(m_idType, 4, 1, 1, 2);
    grid->addWidget(label(tr("ID Number")), 5, 0);
    grid->addWidget(m_idNumber, 5, 1, 1, 2);

    auto* positions = new QHBoxLayout;
    for (int n = 0; n < 3; ++n) {
        m_positions[n] = new CPicLabel(this, QString::number(n));
        m_positions[n]->setFixedSize(260, 200);
        m_positions[n]->setPicture(QString());
        positions->addWidget(m_positions[n]);
        connect(m_positions[n], &CPicLabel::clicked, this, &LibrarySupplementPage::slotPiclableClick);
    }
    m_capture = new CPicLabel(this, QStringLiteral("3"));
    m_capture->setFixedSize(260, 200);
    m_capture->setPicture(QString());
    auto* captureRow = new QHBoxLayout;
    captureRow->addWidget(m_capture);
    QHBoxLayout* buttons = facelibrary::buttonRow(this, &m_ok, &m_cancel);
    auto* page = new QVBoxLayout(this);
    page->addSpacing(40);
    page->addLayout(grid);
    page->addLayout(captureRow);
    page->addLayout(positions);
    page->addStretch();
    page->addLayout(buttons);
    page->addSpacing(10);

    connect(m_libraries, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LibrarySupplementPage::slotLibIndexChanged);
    connect(m_persons, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LibrarySupplementPage::slotPersonIndexChanged);
    connect(m_ok, &QPushButton::clicked, this, &LibrarySupplementPage::slotOK);
    connect(m_cancel, &QPushButton::clicked, this, &LibrarySupplementPage::slotCancel);
    connect(this, &ShadowPop::signalClose, this, &QDialog::reject);
}

bool LibrarySupplementPage::loadFaceLibs(int deviceId)
{
    m_deviceId = deviceId;
    int r = -1;
    const QVector<Kelmar_FACE_LIB> libs = facelibrary::libraries(deviceId, &r);
    for (const Kelmar_FACE_LIB& lib : libs)
        m_libraries->addItem(facetext::gbk(lib.szLibName), facetext::utf8(lib.szLibId));
    if (r == 0 && !libs.isEmpty()) {
        m_libraries->setCurrentIndex(0);
        return true;
    }
    notice(tr("Get FaceLib Failed"));
    return false;
}

void LibrarySupplementPage::setCapturePicture(const QString& path)
{
    m_capturePath = path;
    m_capture->setPicture(facepictures::underStore(path));
    m_capture->setCaption(tr("Chose a position below to add this picture"));
}

void LibrarySupplementPage::showPerson(Kelmar_FACE_PERSON person)
{
    m_age->setText(person.nAge == 0 ? QString() : QString::number(person.nAge));
    if (person.nSex == 0)
        m_sex->clear();
    else if (person.nSex == 1)
        m_sex->setText(tr("Male"));
    else if (person.nSex == 2)
        m_sex->setText(tr("Female"));
    m_idType->setText(facetext::gbk(person.szIdType));
    m_idNumber->setText(facetext::gbk(person.szIdNumber));
    for (int n = 0; n < 3; ++n) {
        m_positions[n]->setPicture(QString());
        m_positionPaths[n].clear();
        QString path;
        if (person.stPictures[n].szPicName[0] != '\0' &&
            facepictures::libraryPicture(m_deviceId, person.stPictures[n], path, false)) {
            m_positionPaths[n] = path;
            m_positions[n]->setPicture(facepictures::underStore(path));
        }
    }
    m_selected = -1;
}

void LibrarySupplementPage::slotLibIndexChanged(int i)
{
    m_persons->clear();
    Kelmar_FACE_PERSON empty;
    std::memset(&empty, 0, sizeof empty);
    showPerson(empty);
    if (i < 0)
        return;
    const QString library = m_libraries->currentData().toString();
    if (!m_cache.contains(library)) {
        const QVector<Kelmar_FACE_PERSON> found = facelibrary::persons(m_deviceId, library);
        if (found.isEmpty()) {
            notice(tr("No Person In this FaceLib!"));
        } else {
            QMap<QString, Kelmar_FACE_PERSON> byId;
            for (const Kelmar_FACE_PERSON& p : found)
                byId.insert(facetext::utf8(p.szPersonId), p);
            m_cache.insert(library, byId);
        }
    }
    const auto entry = m_cache.constFind(library);
    if (entry == m_cache.constEnd())
        return;
    // The person choice is filled without its signal; the first person is shown once.
    m_persons->blockSignals(true);
    for (auto it = entry->constBegin(); it != entry->constEnd(); ++it)
        m_persons->addItem(facetext::gbk(it->szPersonName), it.key());
    m_persons->blockSignals(false);
    if (m_persons->count() > 0) {
        m_persons->setCurrentIndex(0);
        slotPersonIndexChanged(0);
    }
}

const Kelmar_FACE_PERSON* LibrarySupplementPage::currentPerson() const
{
    const auto library = m_cache.constFind(m_libraries->currentData().toString());
    if (library == m_cache.constEnd())
        return nullptr;
    const auto person = library->constFind(m_persons->currentData().toString());
    return person == library->constEnd() ? nullptr : &person.value();
}

void LibrarySupplementPage::slotPersonIndexChanged(int)
{
    if (const Kelmar_FACE_PERSON* person = currentPerson())
        showPerson(*person);
}

void LibrarySupplementPage::slotPiclableClick(QString str)
{
    bool ok = false;
    const int n = str.toInt(&ok);
    if (!ok || n < 0 || n > 2 || n == m_selected)
        return;
    if (m_selected >= 0)
        m_positions[m_selected]->setPicture(facepictures::underStore(m_positionPaths[m_selected]));
    m_positions[n]->setPicture(facepictures::underStore(m_capturePath));
    m_selected = n;
}

void LibrarySupplementPage::slotOK(bool)
{
    if (m_selected < 0) {
        notice(tr("Chose a position below to add this picture"));
        return;
    }
    const Kelmar_FACE_PERSON* person = currentPerson();
    if (!person) {
        done(1);
        return;
    }
    const Kelmar_FACE_PICTURE& stored = person->stPictures[m_selected];
    if (stored.szPicName[0] != '\0' && CCommon::GetInstance()->DeleteFacePicture(m_deviceId, &stored) < 0) {
        m_positions[m_selected]->setPicture(facepictures::underStore(m_positionPaths[m_selected]));
        notice(tr("Delete Face Image Failed!"));
        return;
    }
    char personId[sizeof person->szPersonId + 1] = {};
    std::memcpy(personId, person->szPersonId, sizeof person->szPersonId);
    Kelmar_FACE_PICTURE added;
    if (facelibrary::addPicture(m_deviceId, personId, facelibrary::uploadBytes(m_capturePath), &added) < 0) {
        notice(tr("Add Face Image Failed!"));
        m_positions[m_selected]->setPicture(QString());
        return;
    }
    done(1);
}

void LibrarySupplementPage::slotCancel(bool)
{
    done(0);
}
