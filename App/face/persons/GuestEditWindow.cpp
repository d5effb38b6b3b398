#include "GuestEditWindow.h"
#include "frames/WindowDrag.h"

#include "CCommon.h"
#include "DeviceNotice.h"
#include "FacePhotoStore.h"
#include "FeatureRequests.h"
#include "GlobalDataCenter.h"
#include "MessageCenter.h"
#include "OrgCode.h"
#include "PersonText.h"
#include "ZMenu.h"
#include "dialogs/ZMessageBox.h"
#include "smallinput/Label.h"
#include "visitor/SqlVisitorDatabase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr int kFaceAlarmMessage = 804;
constexpr int kFaceCaptureType = 151;
} // namespace

GuestEditWindow::GuestEditWindow(QWidget* parent) : QWidget(parent), m_person(std::make_unique<PersonRecord>())
{
    WindowDrag::install(this);
    setFixedSize(543, 544);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    m_shadow = QPixmap(QStringLiteral(":/background/shadow"));
    resetPerson();
    SqlVisitorDatabase::instance()->getOrgs(m_orgs);
    buildForm();
    buildOrgMenu();
    MessageCenter::getInstance()->registerDispatcher(this);
}

GuestEditWindow::~GuestEditWindow()
{
    // However the editor goes, the message centre never calls it afterwards.
    if (MessageCenter::hasInstance())
        MessageCenter::getInstance()->unregisterDispatcher(this);
}

void GuestEditWindow::resetPerson()
{
    *m_person = PersonRecord();
    m_person->personId = -1;
    m_person->sex = -1;
    m_person->org = blackMode ? -1 : -2;
    m_person->type = -1;
}

void GuestEditWindow::buildForm()
{
    auto* tag = new Label(tr("Add Guest"), this);
    tag->move(27, 15);
    m_close = new QPushButton(QStringLiteral("X"), this);
    m_close->setFixedSize(15, 15);
    m_close->move(width() - 22, 10);
    m_close->setStyleSheet(QStringLiteral("QPushButton::hover{ background:rgb(217,43,43); }"));

    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setFixedWidth(100);
    m_genderBox = new QComboBox(this);
    m_genderBox->addItems({tr("Male"), tr("Female")});
    // 50 pixels were made for a narrower drop-down arrow than this style draws: "Male" was
    // cut to "Mal". Its grid column is as wide as the number edit below it, so the box may
    // grow to hold its longest item.
    m_genderBox->setFixedWidth(std::max(50, m_genderBox->sizeHint().width()));
    m_orgButton = new QPushButton(tr("Please Select"), this);
    m_orgButton->setFixedWidth(100);
    m_credBox = new QComboBox(this);
    m_credBox->setFixedWidth(100);
    m_credBox->addItems({tr("ID Card"), tr("Passport"), tr("Driver's license")});
    m_numberEdit = new QLineEdit(this);
    m_numberEdit->setFixedWidth(155);
    m_unitEdit = new QLineEdit(this);

    auto* form = new QGridLayout;
    form->setContentsMargins(70, 50, 67, 0);
    form->setVerticalSpacing(10);
    // A few pixels between each label and its field: with none, "Cred:" and "Number:" ran
    // into the boxes beside them; the form's margins leave room for three such gaps.
    form->setHorizontalSpacing(4);
    form->addWidget(new QLabel(tr("Name:"), this), 0, 0);
    form->addWidget(m_nameEdit, 0, 1);
    form->addWidget(new QLabel(tr("Gender:"), this), 0, 2, Qt::AlignRight);
    form->addWidget(m_genderBox, 0, 3);
    form->addWidget(new QLabel(tr("Organization:"), this), 1, 0);
    form->addWidget(m_orgButton, 1, 1);
    form->addWidget(new QLabel(tr("Cred:"), this), 2, 0, Qt::AlignRight);
    form->addWidget(m_credBox, 2, 1);
    form->addWidget(new QLabel(tr("Number:"), this), 2, 2, Qt::AlignRight);
    form->addWidget(m_numberEdit, 2, 3);
    form->addWidget(new QLabel(tr("Unit:"), this), 3, 0);
    form->addWidget(m_unitEdit, 3, 1, 1, 3);

    const QString dashed = QStringLiteral("border: 2px dashed rgb(200,201,204);");
    m_idcardLabel = new QLabel(this);
    m_idcardLabel->setFixedSize(271, 198);
    m_idcardLabel->setPixmap(QPixmap(QStringLiteral(":/vistor/idcard")).scaled(271, 198));
    m_idcardLabel->setStyleSheet(dashed);
    m_photoLabel = new QLabel(this);
    m_photoLabel->setFixedSize(160, 200);
    m_photoLabel->setStyleSheet(dashed);
    m_takePic = new QPushButton(tr("Take Pic"), this);
    m_takePic->setFixedWidth(54);
    auto* pictures = new QGridLayout;
    pictures->setContentsMargins(0, 0, 0, 50);
    pictures->setSpacing(0);
    pictures->addWidget(new QLabel(tr("Picinfo:"), this), 0, 1);
    pictures->addWidget(m_idcardLabel, 1, 0);
    pictures->addWidget(m_photoLabel, 1, 1);
    pictures->addWidget(m_takePic, 2, 1);

    m_saveContinue = new QPushButton(tr("Save and Continue"), this);
    m_saveContinue->setFixedSize(128, 24);
    m_save = new QPushButton(tr("Save"), this);
    m_save->setFixedSize(128, 24);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 20);
    buttons->addStretch();
    buttons->addWidget(m_saveContinue);
    buttons->addWidget(m_save);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 3, 5, 7);
    layout->addLayout(form);
    layout->addLayout(pictures);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] { savePerson(false); });
    connect(m_saveContinue, &QPushButton::clicked, this, &GuestEditWindow::saveAndContinue);
    connect(m_close, &QPushButton::clicked, this, &GuestEditWindow::closeEditor);
    connect(m_takePic, &QPushButton::clicked, this, &GuestEditWindow::toggleCapture);
}

void GuestEditWindow::buildOrgMenu()
{
    m_orgMenu = new ZMenu(this);
    m_orgButton->setMenu(m_orgMenu);
    for (const OrgNode& node : m_orgs) {
        const QString code = OrgCode::make(0, node.orgId);
        if (node.parentId != 0 || code.isEmpty())
            continue;
        auto* menu = new ZMenu(node.name, this);
        menu->setObjectName(code);
        m_orgMenu->addMenu(menu);
        connect(menu, &ZMenu::signalPressed, m_orgMenu, &ZMenu::signalPressed);
        addChildMenus(menu);
    }
    connect(m_orgMenu, &ZMenu::signalPressed, this, &GuestEditWindow::chooseOrg);
}

bool GuestEditWindow::addChildMenus(ZMenu* menu)
{
    const int id = OrgCode::orgIdOf(menu->objectName());
    bool added = false;
    for (const OrgNode& node : m_orgs) {
        const QString code = OrgCode::make(id, node.orgId);
        if (node.parentId != id || node.orgId == id || code.isEmpty())
            continue;
        // A stored circle is not followed: no organisation appears under itself.
        bool ancestor = false;
        for (QObject* up = menu; up && up != m_orgMenu; up = up->property("orvaneParentMenu").value<QObject*>())
            ancestor = ancestor || OrgCode::orgIdOf(up->objectName()) == node.orgId;
        if (ancestor)
            continue;
        auto* child = new ZMenu(node.name, this);
        child->setObjectName(code);
        child->setProperty("orvaneParentMenu", QVariant::fromValue<QObject*>(menu));
        menu->addMenu(child);
        connect(child, &ZMenu::signalPressed, menu, &ZMenu::signalPressed);
        addChildMenus(child);
        added = true;
    }
    return added;
}

void GuestEditWindow::chooseOrg(const QString& title, const QString& code)
{
    const int id = OrgCode::orgIdOf(code);
    if (id < 0)
        return;
    for (ZMenu* menu : findChildren<ZMenu*>())
        menu->hide();
    m_orgButton->setText(PersonText::forTitle(title));
    m_person->org = id;
}

void GuestEditWindow::setBlackMode(bool on)
{
    if (!on)
        return;
    blackMode = true;
    m_person->org = -1;
    m_orgButton->setText(tr("Black Person"));
    m_orgButton->setEnabled(false);
}

void GuestEditWindow::toggleCapture()
{
    m_capturing = !m_capturing;
    if (m_capturing) {
        m_featureReady = false;
        m_takePic->setText(tr("recing"));
        m_takePic->setEnabled(false);
    }
}

void GuestEditWindow::dispatchMessage(DEVICENOTICE* notice)
{
    if (!m_capturing || !notice || notice->nMsgId != kFaceAlarmMessage || notice->nSubId != kFaceCaptureType)
        return;
    // Capture pictures are read only from under the picture store.
    QString root;
    GlobalDataCenter::getStorePath(root);
    const QString path = FacePhotoStore::insideRoot(notice->strExtra, root);
    QImage image;
    if (path.isEmpty() || !image.load(path)) {
        ZMessageBox::showMessage(tr("picture load fail!"), ZMessageBox::Ok);
        return;
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    image = image.convertToFormat(QImage::Format_RGB888);
    const int words = CCommon::GetInstance()->Nop();
    if (words <= 0)
        return;
    if (words > PersonRecord::kMaxFeatures) {
        ZMessageBox::showMessage(tr("The face feature is too long!"), ZMessageBox::Ok);
        return;
    }
    std::vector<int32_t> feature(static_cast<size_t>(words));
    const QByteArray pathText = path.toUtf8();
    const int result = CCommon::GetInstance()->ValidateArgs(
        reinterpret_cast<intptr_t>(pathText.constData()), 0, 0, 0, image.width(), image.height(),
        static_cast<int>(image.sizeInBytes()), reinterpret_cast<intptr_t>(feature.data()));
    if (result != 1)
        return;
    m_featureReady = true;
    featureWords = words;
    photoPath = path;
    m_photoLabel->setPixmap(pixmap.scaled(m_photoLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_capturing = false;
    m_takePic->setText(tr("Take Pic"));
    m_takePic->setEnabled(true);
    std::memcpy(m_person->characterCode, feature.data(), feature.size() * sizeof(int32_t));
    ZMessageBox::showMessage(tr("Recognition Successfull!"), ZMessageBox::Ok);
}

bool GuestEditWindow::fail(const QString& text)
{
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
    return false;
}

int GuestEditWindow::savePerson(bool keepOpen)
{
    PersonRecord& p = *m_person;
    const QString name = m_nameEdit->text();
    const QString number = m_numberEdit->text();
    const QString unit = m_unitEdit->text();
    const bool checked = (!name.isEmpty() || fail(tr("Name is empty!")))
                         && (PersonText::fits(name, sizeof p.name) || fail(PersonText::tooLong(tr("Name"), sizeof p.name)))
                         && (!number.isEmpty() || fail(tr("Number is empty!")))
                         && (PersonText::fits(number, sizeof p.certificate)
                             || fail(PersonText::tooLong(tr("Number"), sizeof p.certificate)))
                         && (!unit.isEmpty() || fail(tr("Unit is empty!")))
                         && (PersonText::fits(unit, sizeof p.company)
                             || fail(PersonText::tooLong(tr("Unit"), sizeof p.company)))
                         && (p.org != -2 || fail(tr("Organization is empty!")))
                         && (m_featureReady || fail(tr("Feature is empty!")));
    if (!checked)
        return -1;
    PersonText::put(p.name, sizeof p.name, name);
    p.sex = m_genderBox->currentIndex();
    p.type = m_credBox->currentIndex() + 1;
    PersonText::put(p.certificate, sizeof p.certificate, number);
    PersonText::put(p.company, sizeof p.company, unit);
    p.personId = SqlVisitorDatabase::instance()->getNextPersonId();
    const QString photo = FacePhotoStore::pathFor(p.personId);
    if (!PersonText::put(p.picturePath, sizeof p.picturePath, photo)) {
        fail(PersonText::tooLong(tr("Photo path"), sizeof p.picturePath));
        return -1;
    }
    // A photo that cannot be written leaves the person without a picture, as before.
    FacePhotoStore::save(QImage(photoPath), p.personId);
    if (SqlVisitorDatabase::instance()->addPerson(&p, featureWords) == 0) {
        if (m_requests)
            m_requests->postAdd(p.personId, reinterpret_cast<const int32_t*>(p.characterCode), featureWords);
        ZMessageBox::showMessage(tr("Add Successfull!"), ZMessageBox::Ok);
    }
    if (!keepOpen)
        closeEditor();
    return 0;
}

void GuestEditWindow::saveAndContinue()
{
    if (savePerson(true) == -1)
        return;
    resetForm();
}

void GuestEditWindow::resetForm()
{
    photoPath.clear();
    resetPerson();
    m_featureReady = false;
    featureWords = 0;
    m_nameEdit->clear();
    m_numberEdit->clear();
    m_unitEdit->clear();
    m_genderBox->setCurrentIndex(0);
    m_orgButton->setText(blackMode ? tr("Black Person") : tr("Please Select"));
}

void GuestEditWindow::closeEditor()
{
    MessageCenter::getInstance()->unregisterDispatcher(this);
    close();
}

void GuestEditWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_shadow.isNull())
        qDrawBorderPixmap(&painter, rect(), QMargins(5, 3, 5, 7), m_shadow);
    painter.fillRect(QRect(5, 3, width() - 10, 3), QColor(7, 130, 237));
    painter.fillRect(QRect(5, 5, width() - 10, height() - 10), Qt::white);
}
