/*
 * Shows the basic system settings as a form over the "system/" keys of the settings file. The
 * constructor builds the controls, sets their texts, connects the buttons and loads the file; each
 * show event loads it again, so edits that were not saved are dropped. Saving asks for
 * confirmation, writes the general keys, checks and writes the alarm days, and then requests a
 * restart. Resetting changes the controls alone. The load and save code must agree on each key and
 * on the order of the entries in the combo boxes.
 */
#include "BasicDeviceWidget.h"

#include "CCommon.h"
#include "GlobalDataCenter.h"
#include "RestartRequest.h"
#include "SetupLook.h"
#include "SetupPrompt.h"
#include "StoreDrives.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "picturebuttons/ZPressButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Takes two buttons that have no parent yet and hands them to a new container, which parent owns.
// Auto-exclusive radio buttons switch each other off among siblings, so the container marks the
// limits of the choice.
QWidget* pairOf(QWidget* parent, QRadioButton* a, QRadioButton* b, int spacing)
{
    // Each radio pair lives in its own container, so the two pairs are separate groups.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    a->setParent(box);
    b->setParent(box);
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch();
    return box;
}

int fieldNumber(const QLineEdit* edit)
{
    return edit->text().toInt(); // 0 when empty or not a number
}

} // namespace

BasicDeviceWidget::BasicDeviceWidget(QWidget* parent) : QWidget(parent)
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(12);
    // The index of a label is its grid row, so m_labels[8] belongs to row 8. All are made first
    // because the grid code and translateLanguage reach them by index.
    for (int row = 0; row <= 10; ++row)
        m_labels.append(addLabel(row));

    m_initialPage = new QComboBox(panel);
    m_logKeep = new QComboBox(panel);
    m_aspect = new QComboBox(panel);
    m_netProfile = new QComboBox(panel);
    m_captureFormat = new QComboBox(panel);
    m_timeFormat = new QComboBox(panel);
    m_disk = new QComboBox(panel);
    for (QComboBox* box : {m_initialPage, m_logKeep, m_aspect, m_netProfile, m_captureFormat, m_timeFormat, m_disk})
        box->setFixedHeight(25);
    // For this box and the next three the index is stored, not the text, so the order of entries
    // is part of the file format: logkeep 1 means 15 days. An entry put in the middle would change
    // the meaning of stored values; a new one belongs at the end.
    m_initialPage->addItems({tr("Home"), tr("Preview"), tr("Resume Last Page")});
    m_logKeep->addItems({tr("7 days"), tr("15 days"), tr("30 days"), tr("60 days"), tr("90 days")});
    m_aspect->addItems({tr("Full window"), tr("Original size"), tr("16:9"), tr("4:3")});
    m_netProfile->addItems({tr("Low"), tr("10M"), tr("100M"), tr("1000M")});
    m_captureFormat->addItem(tr("BMP"));
    m_captureFormat->setEnabled(false);
    // Two empty entries hold the places that translateLanguage fills with setItemText, which works
    // only on entries that exist.
    m_timeFormat->addItems({QString(), QString()});
    m_quality = new QRadioButton;
    m_fluent = new QRadioButton;
    m_overwrite = new QRadioButton;
    m_manual = new QRadioButton;
    QWidget* playPair = pairOf(panel, m_quality, m_fluent, 20);
    QWidget* policyPair = pairOf(panel, m_overwrite, m_manual, 20);

    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_initialPage, 0, 1);
    grid->addWidget(m_labels[1], 1, 0);
    grid->addWidget(m_logKeep, 1, 1);
    grid->addWidget(m_labels[2], 2, 0);
    grid->addWidget(m_aspect, 2, 1);
    grid->addWidget(m_labels[3], 3, 0);
    grid->addWidget(m_netProfile, 3, 1);
    grid->addWidget(m_labels[4], 4, 0);
    grid->addWidget(playPair, 4, 1);
    grid->addWidget(m_labels[5], 5, 0);
    grid->addWidget(m_captureFormat, 5, 1);
    grid->addWidget(m_labels[6], 6, 0);
    grid->addWidget(m_timeFormat, 6, 1);

    auto* diskRow = new QHBoxLayout;
    diskRow->setSpacing(20);
    diskRow->addWidget(m_disk, 1);
    diskRow->addStretch();
    diskRow->addWidget(policyPair);
    grid->addWidget(m_labels[8], 8, 0);
    grid->addLayout(diskRow, 8, 1);

    m_videoSpace = new QLineEdit(panel);
    m_pictureSpace = new QLineEdit(panel);
    for (QLineEdit* edit : {m_videoSpace, m_pictureSpace}) {
        // The upper bound is the largest int, so an accepted number fits toInt. The validator
        // steers typing only: a 3 stays in the field because it may still become 30, and text set
        // by code is not checked.
        edit->setValidator(new QIntValidator(5, 2147483647, edit));
        edit->setFixedHeight(25);
    }
    m_videoUnit = new QLabel(QStringLiteral("GB"), panel);
    m_pictureLabel = new QLabel(panel);
    m_pictureUnit = new QLabel(QStringLiteral("GB"), panel);
    auto* spaceRow = new QHBoxLayout;
    spaceRow->setSpacing(20);
    spaceRow->addWidget(m_videoSpace);
    spaceRow->addWidget(m_videoUnit);
    spaceRow->addWidget(m_pictureLabel);
    spaceRow->addWidget(m_pictureSpace);
    spaceRow->addWidget(m_pictureUnit);
    grid->addWidget(m_labels[9], 9, 0);
    grid->addLayout(spaceRow, 9, 1);

    // Takes free text without a validator; onClickedSave checks the number and its range.
    m_alarmDays = new QLineEdit(panel);
    m_alarmDays->setFixedHeight(25);
    grid->addWidget(m_labels[10], 10, 0);
    grid->addWidget(m_alarmDays, 10, 1);

    m_autoSync = new QCheckBox(panel);
    m_syncTime = new QTimeEdit(panel);
    m_syncTime->setDisplayFormat(QStringLiteral("HH:mm"));
    m_syncTime->setFixedSize(100, 35);
    m_orLabel = new QLabel(panel);
    m_checkTime = SetupLook::makeButton(QString(), panel);
    m_checkTime->setFixedSize(100, 35);
    auto* syncRow = new QHBoxLayout;
    syncRow->setSpacing(20);
    syncRow->addWidget(m_autoSync);
    syncRow->addWidget(m_syncTime);
    syncRow->addWidget(m_orLabel);
    syncRow->addWidget(m_checkTime);
    syncRow->addStretch();
    // The label column stays empty from here down, because the check boxes carry their own text.
    grid->addLayout(syncRow, 11, 1);
    m_resumeLast = new QCheckBox(panel);
    m_ivs = new QCheckBox(panel);
    grid->addWidget(m_resumeLast, 12, 1);
    grid->addWidget(m_ivs, 13, 1);

    m_reset = SetupLook::makeButton(QString(), panel);
    m_save = SetupLook::makeButton(QString(), panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_reset);
    buttons->addWidget(m_save);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setSpacing(20);
    panelLayout->setContentsMargins(30, 10, 30, 10);
    panelLayout->addLayout(grid);
    panelLayout->addLayout(buttons);
    panelLayout->addStretch();
    for (QLabel* label : m_labels)
        label->setParent(panel);
    auto* outer = new QHBoxLayout(this);
    outer->addStretch();
    outer->addWidget(panel);
    outer->addStretch();

    // Initial state before the file is read.
    m_netProfile->setCurrentIndex(3);
    // Lasts only when the stored playprofile is neither 0 nor 1. A missing key reads as 0, and
    // loadSettings then checks m_quality instead.
    m_fluent->setChecked(true);
    setStyleSheet(SetupLook::labelStyle() + SetupLook::editStyle());
    // Must come after the labels and the two empty time entries are in place, since it addresses
    // both by index.
    translateLanguage();
    m_labels[8]->setText(tr("Event Store Disk:"));
    m_labels[9]->setText(tr("Alarm Video Space Limit:"));
    m_pictureLabel->setText(tr("Alarm Picture Space Limit:"));
    m_labels[10]->setText(tr("AlarmPiCover:"));
    m_videoSpace->setPlaceholderText(tr("Input Space Limit"));
    m_pictureSpace->setPlaceholderText(tr("Input Space Limit"));
    m_alarmDays->setPlaceholderText(tr("Day,when it is 0, it is saved permanently"));
    m_autoSync->setText(tr("Auto Check Time Event Day"));
    m_orLabel->setText(tr("or"));
    m_checkTime->setText(tr("Check Time"));
    m_resumeLast->setText(tr("Resume Last Preview"));
    m_ivs->setText(tr("Show IVS Rule"));
    m_overwrite->setText(tr("Overwrite In Loop"));
    m_manual->setText(tr("Delete Manually"));

    connect(m_reset, &QPushButton::clicked, this, &BasicDeviceWidget::onClickedReback);
    connect(m_save, &QPushButton::clicked, this, [this] { onClickedSave(true); });
    connect(m_checkTime, &QPushButton::clicked, this, &BasicDeviceWidget::onSlotSynchroTime);
    connect(this, &BasicDeviceWidget::signalSynchroTime, CCommon::GetInstance(), &CCommon::signalSynchroTime);
    loadSettings();
}

BasicDeviceWidget::~BasicDeviceWidget() = default;

QLabel* BasicDeviceWidget::addLabel(int)
{
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void BasicDeviceWidget::translateLanguage()
{
    m_labels[0]->setText(tr("Intial Page:"));
    m_labels[1]->setText(tr("Log Keep Time:"));
    m_labels[2]->setText(tr("Display Aspect:"));
    m_labels[3]->setText(tr("Net Capable:"));
    m_labels[4]->setText(tr("Play Capable:"));
    m_labels[5]->setText(tr("Capture Format:"));
    m_labels[6]->setText(tr("Time Format:"));
    // The network and time format rows are hidden but not dropped: loadSettings still fills both
    // boxes and onClickedSave writes them back, so a valid stored index survives a save.
    m_labels[3]->hide();
    m_netProfile->hide();
    m_labels[6]->hide();
    m_timeFormat->hide();
    m_quality->setText(tr("Quality Priority"));
    m_fluent->setText(tr("Fluent Priority"));
    // Renaming the entries in place keeps the current index, which clearing and refilling the box
    // would lose.
    m_timeFormat->setItemText(0, tr("12-Hour"));
    m_timeFormat->setItemText(1, tr("24-Hour"));
    m_reset->setText(tr("reset"));
    m_save->setText(tr("save"));
}

// Runs from the constructor and on each show, so it must give the same result when repeated on
// controls that are already filled.
void BasicDeviceWidget::loadSettings()
{
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    // A missing or non-numeric value reads as 0: with an empty file the check boxes are off and
    // the boxes set through this helper show their first entry. An index beyond the end of a list
    // leaves its box without a selection.
    const auto number = [&](const char* key) { return settings.value(QLatin1String(key), 0).toInt(); };
    // onClickedSave stores the Qt::CheckState, which is 2 for a checked box, so the test is for
    // non-zero and not for 1.
    m_autoSync->setChecked(number("system/autosyncdevicetime") != 0);
    m_resumeLast->setChecked(number("system/resumelastreal") != 0);
    m_ivs->setChecked(number("system/ivsenable") != 0);
    m_initialPage->setCurrentIndex(number("system/initialpage"));
    m_logKeep->setCurrentIndex(number("system/logkeep"));
    m_aspect->setCurrentIndex(number("system/aspect"));
    m_netProfile->setCurrentIndex(number("system/netprofile"));
    m_captureFormat->setCurrentIndex(number("system/capfmt"));
    m_timeFormat->setCurrentIndex(number("system/timefmt"));
    const int play = number("system/playprofile");
    if (play == 0)
        m_quality->setChecked(true);
    else if (play == 1)
        m_fluent->setChecked(true);
    // Another value checks neither button here, so the pair stays as it was before the load.
    const int policy = number("system/overwritingPolicy");
    if (policy == 0)
        m_overwrite->setChecked(true);
    else if (policy == 1)
        m_manual->setChecked(true);

    // The drives as the system lists them. A stored path that is not among them (an
    // unmounted disk) keeps an entry of its own: loading never replaces what is stored.
    const QString stored = settings.value(QStringLiteral("system/storepath")).toString();
    // The alarm pictures go into alarmpic/ under the store path: made here, one level, when
    // missing. Without a stored path there is no drive of ours to make it on.
    if (!stored.isEmpty())
        QDir(stored).mkdir(QStringLiteral("alarmpic"));
    const QStringList drives = StoreDrives::list();
    // Without this the drives would be listed twice after the second load.
    m_disk->clear();
    m_disk->addItems(drives);
    if (!stored.isEmpty() && !drives.contains(stored))
        m_disk->insertItem(0, stored);
    // A stored path that was missing from the drives has just been inserted at 0 and is found
    // there. With no stored path the search normally gives -1 and the first drive is shown; if
    // there are no drives either, the box stays empty.
    const int index = m_disk->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_disk->setCurrentIndex(index >= 0 ? index : 0);

    m_videoSpace->setText(settings.value(QStringLiteral("system/keepsize")).toString());
    m_pictureSpace->setText(settings.value(QStringLiteral("system/Pickeepsize")).toString());
    m_alarmDays->setText(settings.value(QStringLiteral("system/alarmpicover")).toString());
    // Missing keys give 00:00. An hour such as 25 makes an invalid QTime, which QTimeEdit ignores,
    // keeping the time it shows.
    m_syncTime->setTime(QTime(number("system/autosynchour"), number("system/autosyncminute")));
}

// Reading the file again also refreshes the drive list, so a disk mounted since the last show
// appears.
void BasicDeviceWidget::showEvent(QShowEvent* event)
{
    loadSettings();
    QWidget::showEvent(event);
}

void BasicDeviceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is fetched at each paint, so a changed theme colour shows with the next repaint.
    painter.fillRect(rect(), Theme::instance()->contentColor());
}

// Puts default values into the form. The chosen disk, the alarm days and the sync time keep what
// they show.
void BasicDeviceWidget::onClickedReback()
{
    m_autoSync->setChecked(false);
    m_resumeLast->setChecked(false);
    m_ivs->setChecked(false);
    for (QComboBox* box : {m_initialPage, m_logKeep, m_aspect, m_captureFormat, m_timeFormat})
        box->setCurrentIndex(0);
    // Set apart from the loop above because its default is the last entry, 1000M, and not the
    // first.
    m_netProfile->setCurrentIndex(3);
    m_quality->setChecked(true);
    m_overwrite->setChecked(true);
    m_videoSpace->setText(QStringLiteral("5"));
    m_pictureSpace->setText(QStringLiteral("5"));
    // With false the call returns before it asks or writes anything. The defaults reach the file
    // only through the save button, and showing the page again before that brings the stored
    // values back.
    onClickedSave(false);
}

// Works in two stages, each with its own QSettings block. If the alarm days are refused, the first
// stage is already in the file, alarmpicover keeps its old value and no restart is requested.
void BasicDeviceWidget::onClickedSave(bool reboot)
{
    if (!reboot)
        return;
    if (!RestartRequest::confirm())
        return;
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/autosyncdevicetime"), int(m_autoSync->checkState()));
        settings.setValue(QStringLiteral("system/resumelastreal"), int(m_resumeLast->checkState()));
        settings.setValue(QStringLiteral("system/ivsenable"), int(m_ivs->checkState()));
        settings.setValue(QStringLiteral("system/initialpage"), m_initialPage->currentIndex());
        settings.setValue(QStringLiteral("system/logkeep"), m_logKeep->currentIndex());
        settings.setValue(QStringLiteral("system/aspect"), m_aspect->currentIndex());
        settings.setValue(QStringLiteral("system/netprofile"), m_netProfile->currentIndex());
        // With neither button checked no value is written, and the stored one stays.
        if (m_quality->isChecked())
            settings.setValue(QStringLiteral("system/playprofile"), 0);
        else if (m_fluent->isChecked())
            settings.setValue(QStringLiteral("system/playprofile"), 1);
        settings.setValue(QStringLiteral("system/capfmt"), m_captureFormat->currentIndex());
        settings.setValue(QStringLiteral("system/timefmt"), m_timeFormat->currentIndex());
        // Stored as a path, not as an index, because the list of drives can differ the next time
        // it is read.
        settings.setValue(QStringLiteral("system/storepath"), m_disk->currentText());
        // Goes through fieldNumber, so an empty field is stored as 0.
        settings.setValue(QStringLiteral("system/keepsize"), fieldNumber(m_videoSpace));
        settings.setValue(QStringLiteral("system/Pickeepsize"), fieldNumber(m_pictureSpace));
        // Reads the displayed text back, so this format must match the display format set in the
        // constructor. If they differed, the parse would give an invalid time and -1 would be
        // stored for both hour and minute.
        const QTime time = QTime::fromString(m_syncTime->text(), QStringLiteral("HH:mm"));
        settings.setValue(QStringLiteral("system/autosynchour"), time.hour());
        settings.setValue(QStringLiteral("system/autosyncminute"), time.minute());
        if (m_overwrite->isChecked())
            settings.setValue(QStringLiteral("system/overwritingPolicy"), 0);
        else if (m_manual->isChecked())
            settings.setValue(QStringLiteral("system/overwritingPolicy"), 1);
        settings.sync();
    }
    bool ok = false;
    // ok is false for an empty field as well as for text such as "12.5", so permanent storage
    // needs a typed 0.
    const int days = m_alarmDays->text().toInt(&ok, 10);
    if (!ok) {
        SetupPrompt::notice(tr("Alarm storage days input is illegal!"));
        m_alarmDays->setFocus();
        return;
    }
    // 299 is the largest count that passes; 300 is refused.
    if (days < 0 || days > 299) {
        SetupPrompt::notice(tr("Number of alarm storage days:\nGreater than or equal to 0, less than 300"));
        m_alarmDays->setFocus();
        return;
    }
    {
        QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("system/alarmpicover"), days);
        settings.sync();
    }
    // Reached only after both blocks are synced, so the restarted program finds the new values in
    // the file.
    RestartRequest::request();
}

void BasicDeviceWidget::onSlotSynchroTime()
{
    // The time is taken at the click, in whole seconds since the epoch, and travels with the
    // signal to CCommon.
    emit signalSynchroTime(std::time(nullptr));
}
