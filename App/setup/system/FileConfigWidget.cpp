#include "FileConfigWidget.h"

#include "dialogs/FileChooser.h"
#include "GlobalDataCenter.h"
#include "ProgramDir.h"
#include "RestartRequest.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QVBoxLayout>

namespace {

struct Row
{
    const char* label;
    const char* key;
    const char* folder;
};

const Row kRows[] = {
    {QT_TRANSLATE_NOOP("FileConfigWidget", "capturePath:"), "FilePath/capturefile", "/capture"},
    {QT_TRANSLATE_NOOP("FileConfigWidget", "recordPath:"), "FilePath/videofile", "/video"},
    {QT_TRANSLATE_NOOP("FileConfigWidget", "downloadPath:"), "FilePath/downfile", "/download"},
    {QT_TRANSLATE_NOOP("FileConfigWidget", "configPath:"), "FilePath/configfile", "/config"},
};

FileConfigWidget::Chooser& chooser()
{
    static FileConfigWidget::Chooser c;
    return c;
}

QString defaultFolder(int row)
{
    return ProgramDir::path() + QLatin1String(kRows[row].folder);
}

} // namespace

#ifdef ORVANE_TEST_HOOKS
void FileConfigWidget::setChooser(Chooser c)
{
    chooser() = std::move(c);
}
#endif

FileConfigWidget::FileConfigWidget(QWidget* parent) : QWidget(parent)
{
    auto* panel = new QWidget(this);
    auto* title = new QLabel(tr("File KeepPath:"), panel);
    title->setStyleSheet(QStringLiteral("QLabel{color:white;font-size:12px;font-weight:bold;}"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    for (int row = 0; row < 4; ++row) {
        auto* label = new QLabel(tr(kRows[row].label), panel);
        auto* edit = new QLineEdit(panel);
        edit->setEnabled(false);
        edit->setMinimumWidth(405);
        edit->setFixedHeight(25);
        edit->setStyleSheet(QStringLiteral("QLineEdit{color:black;background-color:white;}"));
        auto* browse = SetupLook::makeButton(tr("Browser"), panel);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        m_edits.append(edit);
        m_browse.append(browse);
        // Queued: the chooser opens after the click has been handled.
        connect(browse, &QPushButton::clicked, this, &FileConfigWidget::onClickedFileDialog, Qt::QueuedConnection);
    }
    m_reset = SetupLook::makeButton(tr("Reset"), panel);
    m_save = SetupLook::makeButton(tr("Save"), panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset);
    buttons->addWidget(m_save);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setSpacing(20);
    panelLayout->setContentsMargins(30, 10, 30, 10);
    panelLayout->addWidget(title);
    panelLayout->addLayout(grid);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignTop);
    outer->addStretch();
    setStyleSheet(SetupLook::labelStyle());
    connect(m_reset, &QPushButton::clicked, this, &FileConfigWidget::onClickedReback);
    connect(m_save, &QPushButton::clicked, this, [this] { onClickedSave(true); }, Qt::QueuedConnection);
    loadSettings();
}

FileConfigWidget::~FileConfigWidget() = default;

void FileConfigWidget::loadSettings()
{
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    for (int row = 0; row < 4; ++row)
        m_edits[row]->setText(settings.value(QLatin1String(kRows[row].key), defaultFolder(row)).toString());
}

void FileConfigWidget::showEvent(QShowEvent* event)
{
    loadSettings();
    QWidget::showEvent(event);
}

void FileConfigWidget::onClickedFileDialog()
{
    auto* button = qobject_cast<ZPressButton*>(sender());
    const int row = m_browse.indexOf(button);
    if (row < 0)
        return;
    const QString folder = chooser() ? chooser()(this)
                                     : ::FileChooser::existingDirectory(this, tr("Select a directory"),
                                                                         QStringLiteral("."), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        m_edits[row]->setText(folder);
}

void FileConfigWidget::onClickedReback()
{
    for (int row = 0; row < 4; ++row)
        m_edits[row]->setText(defaultFolder(row));
}

void FileConfigWidget::onClickedSave(bool reboot)
{
    if (!reboot)
        return;
    if (!RestartRequest::confirm())
        return;
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        for (int row = 0; row < 4; ++row)
            settings.setValue(QLatin1String(kRows[row].key), m_edits[row]->text());
        settings.sync();
    }
    RestartRequest::request();
}

void FileConfigWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
    QWidget::paintEvent(event);
}
