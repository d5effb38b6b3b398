/*
 * Shows the background pictures as an icon list where one can be previewed, added, deleted and
 * saved. Each row keeps its picture path under Qt::UserRole, and the methods work from row
 * numbers: the built-in pictures come first and the operator's files follow. A click passes the
 * path to Theme, while the settings file changes only in onSlotSaveSkin(), so cancelling can read
 * the saved path back and apply it again. The delete label is a single shared child that
 * eventFilter() moves onto the custom picture under the cursor.
 */
#include "SkinChooseWidget.h"
#include "frames/WindowDrag.h"

#include "GlobalDataCenter.h"
#include "MainWindowAccess.h"
#include "ProgramDir.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char kButtonStyle[] = "QPushButton{ border:1px solid #dae5ea;background:transparent; }QPushButton::hover{ "
                            "border:1px solid #15a912; }QPushButton::pressed{ border:1px solid #158012; }";
// Paths and captions are matched by index, and kBuiltInCount must equal the length of both arrays.
// The first path is also the default when no skin has been saved.
const char* const kBuiltIn[] = {":/skin/skin_1", ":/skin/skin_2", ":/skin/skin_3", ":/skin/skin_4"};
const char* const kBuiltInText[] = {QT_TRANSLATE_NOOP("SkinChooseWidget", "default skin 1"),
                                    QT_TRANSLATE_NOOP("SkinChooseWidget", "default skin 2"),
                                    QT_TRANSLATE_NOOP("SkinChooseWidget", "default skin 3"),
                                    QT_TRANSLATE_NOOP("SkinChooseWidget", "default skin 4")};
constexpr int kBuiltInCount = 4;

// The aspect ratio is ignored so that every thumbnail fills the same cell: a 1920 by 1080 picture
// is squeezed to 182 by 138. A picture that cannot be loaded gives an empty icon.
QIcon iconOf(const QString& path, int height)
{
    return QIcon(QPixmap(path).scaled(182, height, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

} // namespace

SkinChooseWidget::SkinChooseWidget(QWidget* parent) : QWidget(parent)
{
    WindowDrag::install(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Lets the desktop show through the window's edge, where paintEvent() draws the shadow instead
    // of a solid background.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(650, 500);
    shadowPixmap = QPixmap(QStringLiteral(":/background/shadow"));

    m_captionLabel = new QLabel(tr("select skin"), this);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    m_closeButton = new QPushButton(this);
    m_closeButton->setFixedSize(30, 30);
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{ background:transparent;image:url(:/sysButton/exit); }QPushButton::hover{ "
        "image:url(:/sysButton/exit-hover); }QPushButton::pressed{ image:url(:/sysButton/exit-pressed); }"));
    skinList = new QListWidget(this);
    skinList->setViewMode(QListView::IconMode);
    skinList->setResizeMode(QListView::Fixed);
    skinList->setFlow(QListView::LeftToRight);
    skinList->setWrapping(true);
    skinList->setMovement(QListView::Static);
    skinList->setSpacing(15);
    skinList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    skinList->setStyleSheet(QStringLiteral("QListWidget{ border:none; }"));
    skinList->setIconSize(QSize(182, 138));
    skinList->setMouseTracking(true);
    customButton = new QPushButton(QIcon(QStringLiteral(":/skin_sysButton/custom")), tr("custom"), this);
    m_saveButton = new QPushButton(tr("save"), this);
    m_cancelButton = new QPushButton(tr("cancel"), this);
    for (QPushButton* b : {customButton, m_saveButton, m_cancelButton}) {
        b->setFixedSize(98, 24);
        b->setStyleSheet(QString::fromLatin1(kButtonStyle));
    }
    // The label stays outside the layouts because eventFilter() places it by hand over a list
    // item. It is hidden until a custom picture is under the cursor.
    deleteLabel = new QLabel(tr("delete"), this);
    deleteLabel->setStyleSheet(QStringLiteral(
        "QLabel{ color:#d94348;background:transparent; }QLabel::hover{ color:#ff0000; }QLabel::pressed{ color:#d94348; }"));
    deleteLabel->adjustSize();
    deleteLabel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 5, 10, 5);
    top->addWidget(m_captionLabel);
    layout->addLayout(top);
    layout->addWidget(skinList);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(10, 10, 10, 10);
    bottom->addWidget(customButton);
    bottom->addWidget(m_saveButton);
    bottom->addWidget(m_cancelButton);
    bottom->addStretch();
    layout->addLayout(bottom);

    connect(m_closeButton, &QPushButton::clicked, this, &SkinChooseWidget::onSlotCancelHandle);
    connect(m_cancelButton, &QPushButton::clicked, this, &SkinChooseWidget::onSlotCancelHandle);
    connect(customButton, &QPushButton::clicked, this, &SkinChooseWidget::onSlotCustomSkin);
    connect(m_saveButton, &QPushButton::clicked, this, &SkinChooseWidget::onSlotSaveSkin);
    connect(skinList, &QListWidget::clicked, this, &SkinChooseWidget::onSlotReviewSkin);
    for (QObject* o : {static_cast<QObject*>(m_closeButton), static_cast<QObject*>(m_saveButton),
                       static_cast<QObject*>(m_cancelButton), static_cast<QObject*>(skinList),
                       static_cast<QObject*>(deleteLabel)})
        o->installEventFilter(this);
    // Must come last: it fills skinList and also applies the saved skin to the main window, so
    // opening the chooser already sets the theme.
    loadSkinList();
}

QStringList SkinChooseWidget::listSkinPictures(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    // A missing folder counts as having no custom skins and is not an error.
    if (!dir.exists())
        return paths;
    static const QStringList suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("bmp")};
    // QDir::Files without QDir::Hidden also leaves hidden files out. The order found here decides
    // the "custom skin" numbers after a reload.
    QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });
    for (const QFileInfo& file : files) {
        // Only the last suffix counts, in lower case, so "Beach.old.PNG" is accepted.
        if (suffixes.contains(file.suffix().toLower()))
            paths << file.absoluteFilePath();
    }
    return paths;
}

QString SkinChooseWidget::skinFolder() const
{
    return ProgramDir::filePath(QStringLiteral("skin"));
}

QString SkinChooseWidget::savedSkin() const
{
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    // The settings are opened anew on each call, so the answer is the last saved choice and not
    // the current preview.
    return settings.value(QStringLiteral("skin/skinPath"), QString::fromLatin1(kBuiltIn[0])).toString();
}

QString SkinChooseWidget::itemPath(int row) const
{
    // item() returns null for a row outside the list, including the -1 of "no current row", and
    // the path is then empty.
    QListWidgetItem* item = skinList->item(row);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void SkinChooseWidget::message(const QString& text)
{
#ifdef ORVANE_TEST_HOOKS
    m_lastMessage = text;
    if (m_quiet)
        return;
#endif
    ZMessageBox::showMessage(text, ZMessageBox::Ok);
}

void SkinChooseWidget::applySkin(const QString& path)
{
    // Every skin change made by this widget passes through here. The main window may not exist,
    // and update() only schedules its repaint.
    Theme::instance()->setSkin(path);
    if (QWidget* main = orvane::mainWindow())
        main->update();
}

void SkinChooseWidget::loadSkinList()
{
    // Rows are appended in a fixed order, built-ins before files, because deleteSkinAt() and
    // renumberCustomItems() tell the two apart by row number alone.
    skinList->clear();
    for (int i = 0; i < kBuiltInCount; ++i) {
        auto* item = new QListWidgetItem(iconOf(QString::fromLatin1(kBuiltIn[i]), 138), tr(kBuiltInText[i]), skinList);
        item->setData(Qt::UserRole, QString::fromLatin1(kBuiltIn[i]));
    }
    int number = 1;
    for (const QString& path : listSkinPictures(skinFolder())) {
        auto* item = new QListWidgetItem(iconOf(path, 138), tr("custom skin %1").arg(number++), skinList);
        item->setData(Qt::UserRole, path);
    }
    for (int i = 0; i < skinList->count(); ++i)
        skinList->item(i)->setSizeHint(QSize(185, 155));
    onSlotSelCurentSkinStatus();
}

void SkinChooseWidget::onSlotSelCurentSkinStatus()
{
    const QString saved = savedSkin();
    for (int row = 0; row < skinList->count(); ++row) {
        if (itemPath(row).compare(saved, Qt::CaseInsensitive) == 0) {
            skinList->setCurrentRow(row);
            applySkin(itemPath(row));
            return;
        }
    }
    // Reached when no row has the saved path, for instance after its file was deleted. The first
    // built-in is marked and the empty path puts Theme back on its default.
    skinList->setCurrentRow(0);
    applySkin(QString());
}

void SkinChooseWidget::onSlotReviewSkin(const QModelIndex&)
{
    // The clicked item is already the current one when the signal arrives, so the index argument
    // is not needed.
    const int row = skinList->currentRow();
    if (row >= 0)
        applySkin(itemPath(row));
}

void SkinChooseWidget::onSlotSaveSkin()
{
    const int row = skinList->currentRow();
    if (row < 0)
        return;
    QSettings settings(GlobalDataCenter::settingsFile(), QSettings::IniFormat);
    // An unwritable settings file leaves the chooser open with the choice still previewed.
    if (!settings.isWritable())
        return;
    settings.setValue(QStringLiteral("skin/skinPath"), itemPath(row));
    // sync() forces the write now, so that status() reports whether it worked before the window
    // closes.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return;
    close();
}

void SkinChooseWidget::onSlotCancelHandle()
{
    const QString saved = savedSkin();
    // The current row stands for what is being previewed. If it already matches the saved path
    // there is nothing to undo and the repaint is spared.
    if (saved.compare(itemPath(skinList->currentRow()), Qt::CaseInsensitive) != 0)
        applySkin(saved);
    close();
}

void SkinChooseWidget::onSlotCustomSkin()
{
    const QString chosen = QFileDialog::getOpenFileName(nullptr, tr("Chose Picture"), QStringLiteral("/"),
                                                        QStringLiteral("Picture (*.jpg *.jpeg *.bmp *.png)"));
    if (!chosen.isEmpty())
        addCustomSkin(chosen);
}

bool SkinChooseWidget::addCustomSkin(const QString& picturePath)
{
    chosenPicture = picturePath;
    // Loading the file is the real test for a picture; the suffix filter of the dialog says
    // nothing about the content. It comes before the copy, so a bad file never reaches the skin
    // folder.
    if (QPixmap(picturePath).isNull()) {
        message(tr("failed to open file!"));
        return false;
    }
    QDir().mkpath(skinFolder());
    const QString target = QDir(skinFolder()).filePath(QFileInfo(picturePath).fileName());
    // An existing file of that name stays as it is; a copy that cannot be made adds nothing
    // (a row naming the folder itself would only fall back to the default skin).
    if (!QFile::exists(target) && !QFile::copy(picturePath, target)) {
        message(tr("failed to open file!"));
        return false;
    }
    // The absolute form matches what listSkinPictures() returns, so a path saved now is found
    // again when the list is next built.
    const QString path = QFileInfo(target).absoluteFilePath();
    // The count is taken before the new row exists: with four built-ins and two custom skins it is
    // 6, and 6 - 3 gives "custom skin 3".
    auto* item = new QListWidgetItem(iconOf(path, 137), tr("custom skin %1").arg(skinList->count() - 3), skinList);
    item->setData(Qt::UserRole, path);
    item->setSizeHint(QSize(185, 155));
    skinList->setCurrentItem(item);
    applySkin(path);
    return true;
}

void SkinChooseWidget::onSlotItemDeleteAction()
{
    // The label lies on top of the item it belongs to, so the cursor position at release still
    // finds the item underneath.
    QListWidgetItem* item = skinList->itemAt(skinList->viewport()->mapFromGlobal(QCursor::pos()));
    if (item)
        deleteSkinAt(skinList->row(item));
}

void SkinChooseWidget::deleteSkinAt(int row)
{
    if (row < 0 || row >= skinList->count())
        return;
    if (row < kBuiltInCount) {
        message(tr("select a custom skin!"));
        return;
    }
    const QString path = itemPath(row);
    // The file goes first. If it cannot be removed the row stays, and the list keeps agreeing with
    // the folder.
    if (!QFile::remove(path)) {
        deleteLabel->hide();
        return;
    }
    // takeItem() gives up ownership, so the item has to be deleted here.
    delete skinList->takeItem(row);
    // Only a deleted skin that is in use needs a replacement, and the last remaining row supplies
    // it. If row 5 of six was in use, the count is now 5 and row 4 is applied.
    if (path == Theme::instance()->skinPath()) {
        QString next = itemPath(skinList->count() - 1);
        if (next.isEmpty())
            next = savedSkin();
        if (!next.isEmpty())
            applySkin(next);
    }
    renumberCustomItems();
    deleteLabel->hide();
}

void SkinChooseWidget::renumberCustomItems()
{
    // In its default state Theme is matched to the first built-in picture, so that row 0 can be
    // marked.
    const QString inUse = Theme::instance()->isDefaultSkin() ? QString::fromLatin1(kBuiltIn[0])
                                                             : Theme::instance()->skinPath();
    int current = -1;
    for (int row = 0; row < skinList->count(); ++row) {
        // Closes the gap a deletion leaves: row 4 becomes "custom skin 1", since 4 - 4 + 1 is 1,
        // and row 5 becomes "custom skin 2".
        if (row >= kBuiltInCount)
            skinList->item(row)->setText(tr("custom skin %1").arg(row - kBuiltInCount + 1));
        if (itemPath(row).compare(inUse, Qt::CaseInsensitive) == 0)
            current = row;
    }
    // With no match the selection stays where it was.
    if (current >= 0)
        skinList->setCurrentRow(current);
}

bool SkinChooseWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == skinList) {
        // The event type is not checked. Whatever reaches the list prompts a fresh look at the
        // cursor, translated to viewport coordinates as itemAt() expects.
        QListWidgetItem* item = skinList->itemAt(skinList->viewport()->mapFromGlobal(QCursor::pos()));
        if (!item) {
            deleteLabel->hide();
        } else if (skinList->row(item) >= kBuiltInCount) {
            const QRect r = skinList->visualItemRect(item);
            const QPoint bottomRight = skinList->viewport()->mapTo(this, r.bottomRight());
            // QRect's bottom right is the last pixel inside the item, hence the + 1: with a bottom
            // at 200 and a label 15 high, the label starts at 186 and ends exactly on 200.
            deleteLabel->move(bottomRight.x() - deleteLabel->width() - 5, bottomRight.y() - deleteLabel->height() + 1);
            deleteLabel->show();
            deleteLabel->raise();
        }
    } else if (watched == deleteLabel && event->type() == QEvent::MouseButtonRelease) {
        onSlotItemDeleteAction();
    } else if ((watched == m_closeButton || watched == m_saveButton || watched == m_cancelButton) &&
               event->type() == QEvent::MouseMove) {
        // Mouse moves over these three buttons end here and never reach the button.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SkinChooseWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The close button is in no layout, so it is pinned to the top right corner here and raised
    // above the caption.
    m_closeButton->move(width() - m_closeButton->width() - 5, 3);
    m_closeButton->raise();
    // Replaces the icon size set in the constructor as soon as the first resize arrives.
    skinList->setIconSize(QSize(225, 135));
}

void SkinChooseWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(rect().adjusted(5, 5, -5, -5), Qt::white);
    painter.fillRect(QRect(5, 5, w - 10, 33), QColor(QStringLiteral("#ebf6fb")));
    painter.fillRect(QRect(5, 38, w - 10, 1), QColor(QStringLiteral("#dae5ea")));
    if (shadowPixmap.isNull())
        return;
    const QPixmap& s = shadowPixmap;
    // The shadow picture is cut into nine parts with borders of 5 pixels left and right, 3 at the
    // top and 7 at the bottom. Edges are stretched along the window and the corners below are
    // drawn at their own size, so they stay sharp. At 650 by 500 the side strips start at 3 and
    // are 490 high, ending at 493, where the 7-pixel bottom strip begins.
    painter.drawPixmap(QRect(5, 0, w - 10, 3), s, QRect(5, 0, 200, 3));
    painter.drawPixmap(QRect(5, h - 7, w - 10, 7), s, QRect(5, 136, 200, 7));
    painter.drawPixmap(QRect(0, 3, 5, h - 10), s, QRect(0, 3, 5, 133));
    painter.drawPixmap(QRect(w - 5, 3, 5, h - 10), s, QRect(205, 3, 5, 133));
    painter.drawPixmap(QRect(0, 0, 5, 3), s, QRect(0, 0, 5, 3));
    painter.drawPixmap(QRect(w - 5, 0, 5, 3), s, QRect(205, 0, 5, 3));
    painter.drawPixmap(QRect(0, h - 7, 5, 7), s, QRect(0, 136, 5, 7));
    painter.drawPixmap(QRect(w - 5, h - 7, 5, 7), s, QRect(205, 136, 5, 7));
}
