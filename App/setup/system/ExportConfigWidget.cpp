#include "ExportConfigWidget.h"
#include "frames/WindowDrag.h"

#include "dialogs/FileChooser.h"
#include "CCommon.h"
#include "ProgramDir.h"
#include "RestartRequest.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "frames/ShadowBorder.h"
#include "Theme.h"
#include "archive/ConfigArchiveFormat.h"
#include "archive/ConfigArchiveStage.h"
#include "archive/ConfigArchiveWriter.h"
#include "archive/ConfigImport.h"
#include "archive/ProgramDatabases.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/PushButton.h"
#include "picturebuttons/ZPressButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace ConfigArchive;

namespace {

ExportConfigWidget::Chooser& chooser()
{
    static ExportConfigWidget::Chooser c;
    return c;
}

ExportConfigWidget::Gate& gate()
{
    static ExportConfigWidget::Gate g;
    return g;
}

ExportConfigWidget::Gate& exportGate()
{
    static ExportConfigWidget::Gate g;
    return g;
}

// The boxes in their order on the dialog.
const int kBoxOrder[] = {Devices, Groups, AlarmSub, EventPlan, TvWall, ViewPlan, AlarmEvent, Emap, User, System};

} // namespace

#ifdef ORVANE_TEST_HOOKS
void ExportConfigWidget::setChooser(Chooser c)
{
    chooser() = std::move(c);
}
#endif

void ExportConfigWidget::setImportGate(Gate g)
{
    gate() = std::move(g);
}

void ExportConfigWidget::setExportGate(Gate g)
{
    exportGate() = std::move(g);
}

ExportConfigWidget::ExportConfigWidget(QWidget* parent) : QDialog(parent), m_stage(new ConfigArchiveStage)
{
    WindowDrag::install(this, 30);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(270, 140);
    setStyleSheet(SetupLook::labelStyle() + SetupLook::editStyle());

    m_titleLabel = new QLabel(this);
    m_closeButton = new PushButton(this);
    m_closeButton->setPicName(QStringLiteral(":/sysButton/close"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch();

    m_pathLabel = new QLabel(this);
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setFixedHeight(25);
    m_selectButton = SetupLook::makeButton(QString(), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(10);
    pathRow->addWidget(m_pathLabel);
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(m_selectButton);

    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(6);
    for (int part : kBoxOrder) {
        auto* box = new QCheckBox(this);
        m_boxes.insert(part, box);
        boxes->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &ExportConfigWidget::onSlotCheckBoxSelectedFunc);
        // Event plans and TV walls are not carried by archives of this program.
        if (part == EventPlan || part == TvWall)
            box->hide();
    }

    m_importButton = SetupLook::makeButton(QString(), this);
    m_exportButton = SetupLook::makeButton(QString(), this);
    m_cancelButton = SetupLook::makeButton(QString(), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_exportButton);
    buttons->addSpacing(20);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 12);
    layout->setSpacing(12);
    layout->addLayout(titleRow);
    layout->addLayout(pathRow);
    layout->addLayout(boxes);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_closeButton, &PushButton::clicked, this, &ExportConfigWidget::close);
    connect(m_cancelButton, &QPushButton::clicked, this, &ExportConfigWidget::close);
    connect(m_selectButton, &QPushButton::clicked, this, &ExportConfigWidget::onSlotChoosePathToSave);
    connect(m_exportButton, &QPushButton::clicked, this, &ExportConfigWidget::onSlotExportConfigFunc);
    connect(m_importButton, &QPushButton::clicked, this, &ExportConfigWidget::onSlotImportConfigFunc);
    translateLanguage();
    setMode(ImportMode);
}

ExportConfigWidget::~ExportConfigWidget() = default;

void ExportConfigWidget::translateLanguage()
{
    m_titleLabel->setText(m_mode == ExportMode ? tr("export config") : tr("import config"));
    m_pathLabel->setText(tr("Path:"));
    m_selectButton->setText(tr("Select..."));
    m_importButton->setText(tr("Import"));
    m_exportButton->setText(tr("Export"));
    m_cancelButton->setText(tr("Cancel"));
    m_closeButton->setToolTip(tr("Close"));
    m_boxes[Devices]->setText(tr("devices"));
    m_boxes[Groups]->setText(tr("groups"));
    m_boxes[AlarmSub]->setText(tr("alarmsub"));
    m_boxes[EventPlan]->setText(tr("eventplan"));
    m_boxes[TvWall]->setText(tr("tvwall"));
    m_boxes[ViewPlan]->setText(tr("viewplan"));
    m_boxes[AlarmEvent]->setText(tr("alarmevent"));
    m_boxes[Emap]->setText(tr("emap"));
    m_boxes[User]->setText(tr("User"));
    m_boxes[System]->setText(tr("System"));
}

void ExportConfigWidget::setMode(int mode)
{
    m_pathEdit->clear();
    m_stage->clear();
    m_stagedArchive.clear();
    setBoxes(0, kAllParts);
    m_mode = mode;
    if (mode == ImportMode) {
        m_importButton->show();
        m_exportButton->hide();
    } else if (mode == ExportMode) {
        m_importButton->hide();
        m_exportButton->show();
    }
    translateLanguage();
}

void ExportConfigWidget::setBoxes(int checked, int enabled)
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        it.value()->setChecked(checked & it.key());
        it.value()->setEnabled(enabled & it.key());
    }
}

int ExportConfigWidget::checkedParts() const
{
    int parts = 0;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        if (it.value()->isChecked())
            parts |= it.key();
    }
    return parts;
}

int ExportConfigWidget::enabledParts() const
{
    int parts = 0;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        if (it.value()->isEnabled())
            parts |= it.key();
    }
    return parts;
}

QString ExportConfigWidget::stageFolder() const
{
    return m_stage->folder();
}

bool ExportConfigWidget::pathIsValid() const
{
    const QString path = m_pathEdit->text();
    return !path.isEmpty() && path.endsWith(QLatin1String(".cfg"));
}

void ExportConfigWidget::onSlotCheckBoxSelectedFunc()
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    const int clicked = m_boxes.key(box, 0);
    if (!clicked)
        return;
    const int enabled = enabledParts();
    // A box the chosen archive does not carry stays unchecked.
    const int parts = applyCheckRules(checkedParts(), clicked, box->isChecked()) & enabled;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value()->setChecked(parts & it.key());
    if (parts == 0 && clicked != User && clicked != System)
        m_boxes[Devices]->setEnabled(true);
}

void ExportConfigWidget::onSlotChoosePathToSave()
{
    const bool save = m_mode == ExportMode;
    QString path;
    if (chooser()) {
        path = chooser()(this, save);
    } else if (save) {
        path = ::FileChooser::saveFileName(this, tr("Select the config file!"), QStringLiteral("."),
                                            tr("Config Files(*.cfg)"));
    } else {
        path = ::FileChooser::openFileName(this, tr("Select the config file!"), QStringLiteral("."),
                                            tr("Config Files(*.cfg)"));
    }
    if (path.isEmpty())
        return;
    if (save) {
        if (!path.endsWith(QLatin1String(".cfg")))
            path += QLatin1String(".cfg");
        m_pathEdit->setText(path);
        return;
    }
    QString detail;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ConfigArchiveStage::Result result = m_stage->extractDir(path, &detail);
    QApplication::restoreOverrideCursor();
    if (result == ConfigArchiveStage::Result::OldVersion) {
        SetupPrompt::notice(tr("This version don't support old version config file!"));
        return;
    }
    if (result != ConfigArchiveStage::Result::Ok) {
        SetupPrompt::notice(tr("invalid config file!"));
        return;
    }
    m_stagedArchive = path;
    // Only the parts the archive holds can be chosen; an archive without its own marker
    // leaves the choice to the operator.
    if (m_stage->hasMarker())
        setBoxes(m_stage->flags(), m_stage->flags());
    m_pathEdit->setText(path);
}

void ExportConfigWidget::onSlotExportConfigFunc()
{
    if (!pathIsValid()) {
        SetupPrompt::notice(tr("the path of config file is invalid!"));
        return;
    }
    const int parts = checkedParts();
    if (parts == 0) {
        SetupPrompt::notice(tr("select the type of export data!"));
        return;
    }
    if (exportGate() && !exportGate()())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ExportOutcome outcome = writeArchive(m_pathEdit->text(), parts, ProgramDir::path());
    QApplication::restoreOverrideCursor();
    if (!outcome.ok) {
        qWarning().noquote() << "configuration export failed:" << outcome.error;
        SetupPrompt::notice(tr("export failed!") + QLatin1Char('\n') + outcome.error);
        return;
    }
    hide();
    SetupPrompt::notice(tr("export successfully!"));
}

void ExportConfigWidget::onSlotImportConfigFunc()
{
    if (!pathIsValid()) {
        SetupPrompt::notice(tr("the path of config file is invalid!"));
        return;
    }
    const int parts = checkedParts();
    if (parts == 0) {
        SetupPrompt::notice(tr("select the type of import data!"));
        return;
    }
    if (!m_stage->isReady() || m_stagedArchive != m_pathEdit->text()) {
        SetupPrompt::notice(tr("invalid config file!"));
        return;
    }
    if (gate() && !gate()())
        return;
    ConfigImport::Plan plan;
    QString error;
    if (!ConfigImport::prepare(*m_stage, parts, ProgramDir::path(), &plan, &error)) {
        qWarning().noquote() << "configuration import refused:" << error;
        SetupPrompt::notice(tr("invalid config file!") + QLatin1Char('\n') + error);
        return;
    }
    if (!plan.missing.isEmpty())
        SetupPrompt::notice(tr("The config file does not hold these files; the current ones are kept:\n%1")
                                .arg(plan.missing.join(QStringLiteral(", "))));
    QString question = tr("import will cover the old config and restart,continue?");
    if (plan.unreadableSecrets > 0)
        question += QLatin1Char('\n')
                    + tr("%n saved password(s) cannot be read on this computer and must be entered again.", "",
                         plan.unreadableSecrets);
    if (SetupPrompt::ask(question, ZMessageBox::Yes | ZMessageBox::No) != ZMessageBox::Yes)
        return;

    CCommon* common = CCommon::GetInstance();
    common->SetConfigImporting(true);
    ProgramDatabases::closeForImport(parts);
    if (!ConfigImport::apply(plan, ProgramDir::path(), &error)) {
        ProgramDatabases::reopenAfterFailedImport(parts);
        common->SetConfigImporting(false);
        SetupPrompt::notice(tr("The config file could not be imported; nothing was changed.") + QLatin1Char('\n')
                            + error);
        return;
    }
    m_stage->clear();
    m_stagedArchive.clear();
    hide();
    RestartRequest::request();
}

void ExportConfigWidget::hideEvent(QHideEvent* event)
{
    // The taken-apart archive lives only while the dialog is open.
    m_stage->clear();
    m_stagedArchive.clear();
    QDialog::hideEvent(event);
}

void ExportConfigWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ShadowBorder::paint(painter, rect(), m_shadow);
    const QRect inside = ShadowBorder::inner(rect());
    const QRect body = inside.adjusted(0, 0, -1, -1);
    painter.fillRect(body, Theme::instance()->backColor());
    painter.setPen(Theme::instance()->labelBgColor());
    painter.drawRect(body);
    const QRect strip(inside.left(), inside.bottom() - 44, inside.width() - 1, 44);
    painter.drawRect(strip);
    m_closeButton->move(width() - m_closeButton->width() - 5, 6);
}
