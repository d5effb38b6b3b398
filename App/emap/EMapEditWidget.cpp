/*
 * Runs the map dialog around one record, m_record: setMapInfo loads it into the fields, Save
 * checks the fields and writes them back, and getMapInfo hands the result to the caller. Save goes
 * from cheap text checks to loading the picture, then to the duplicate search in the database, and
 * only then touches the disk. Any refusal shows a message and leaves the dialog open with the
 * record unchanged. The add or change mode must be set before Save, since it decides both the
 * duplicate search and whether a file may be replaced.
 */
#include "EMapEditWidget.h"
#include "frames/WindowDrag.h"

#include "dialogs/FileChooser.h"
#include "EMapGraphicsView.h"
#include "EMapPrompt.h"
#include "EMapResources.h"
#include "OwnedFileRemover.h"
#include "SqlEmapDatabase.h"
#include "SqlRecordText.h"
#include "Theme.h"
#include "dialogs/ZMessageBox.h"
#include "hostservices/UiFont.h"
#include "picturebuttons/ZPressButton.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {

// strnlen stops at the end of the array, so a field filled to its last byte without a terminator
// is not read past.
QString textOf(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

// Marks a required field. Name and picture carry it, the two inputs Save refuses when empty.
QLabel* redMark(QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("*"), parent);
    mark->setFixedSize(12, 12);
    QFont font = UiFont::standard();
    font.setPixelSize(12);
    mark->setFont(font);
    mark->setStyleSheet(QStringLiteral("color:#ff0000;"));
    return mark;
}

} // namespace

EMapEditWidget::EMapEditWidget(QWidget* parent)
    : ShadowPop(parent, true)
{
    WindowDrag::install(this);
    emap::ensureResources();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(500, 300);

    m_nameLabel = new QLabel(tr("Map Name:"), this);
    m_pictureLabel = new QLabel(tr("Select Picture:"), this);
    m_describeLabel = new QLabel(tr("Describe:"), this);
    m_nameEdit = new QLineEdit(this);
    m_pathEdit = new QLineEdit(this);
    m_describeEdit = new QTextEdit(this);
    // Pasted formatting is dropped on entry, which matches Save reading the text with toPlainText.
    m_describeEdit->setAcceptRichText(false);
    m_browseButton = new ZPressButton(tr("Browser"), this);
    m_saveButton = new ZPressButton(tr("Save"), this);
    m_cancelButton = new ZPressButton(tr("Cancel"), this);
    const QColor selected = Theme::instance()->selectedColor();
    for (ZPressButton* button : {m_browseButton, m_saveButton, m_cancelButton}) {
        button->setFixedSize(50, 25);
        button->setButtonColors(selected, selected, Qt::white);
        button->setFont(UiFont::standard());
    }

    auto* grid = new QGridLayout();
    grid->setContentsMargins(10, 20, 10, 20);
    grid->addWidget(m_nameLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(m_nameEdit, 0, 1);
    grid->addWidget(redMark(this), 0, 2, Qt::AlignLeft);
    grid->addWidget(m_pictureLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(m_pathEdit, 1, 1);
    grid->addWidget(redMark(this), 1, 2, Qt::AlignLeft);
    grid->addWidget(m_browseButton, 1, 3);
    grid->addWidget(m_describeLabel, 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_describeEdit, 2, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, 3, 0, 1, 4);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(20, 54, 20, 10);
    outer->addLayout(grid);

    setFont(UiFont::standard());
    setStyleSheet(QStringLiteral(
        "QLabel{color:white;background:transparent;}"
        "QLineEdit,QTextEdit{color:black;background:white;border:none;border-radius:2px;}"
        "QScrollBar:vertical{width:8px;background:#e0e0e0;margin:8px 0 8px 0;}"
        "QScrollBar::handle:vertical{background:#a0a0a0;min-height:20px;border-radius:4px;}"
        "QScrollBar::sub-line:vertical{height:8px;subcontrol-position:top;image:url(:/common/up_gray);}"
        "QScrollBar::add-line:vertical{height:8px;subcontrol-position:bottom;image:url(:/common/down_gray);}"));

    // Queued, so each handler runs from the event loop after the click has been fully handled; the
    // modal prompts and file dialog are then not opened from inside the button's own event.
    connect(m_browseButton, &QPushButton::clicked, this, &EMapEditWidget::onSlotClickedChoose, Qt::QueuedConnection);
    connect(m_saveButton, &QPushButton::clicked, this, &EMapEditWidget::onSlotClickedSave, Qt::QueuedConnection);
    connect(m_cancelButton, &QPushButton::clicked, this, &EMapEditWidget::onSlotClickedCancel, Qt::QueuedConnection);
    // Closing through the frame counts as Cancel, so the dialog ends rejected and the caller has
    // nothing to store.
    connect(this, &ShadowPop::signalClose, this, &EMapEditWidget::onSlotClickedCancel, Qt::QueuedConnection);
}

void EMapEditWidget::setAddMode(bool add)
{
    m_addMode = add;
}

// Keeps the whole record, not just the three fields shown. The path field receives the stored url
// as it is, and Save later compares the field with that url to tell whether the picture was
// changed.
void EMapEditWidget::setMapInfo(const MapDBInfo& info)
{
    m_record = info;
    m_nameEdit->setText(textOf(info.name, sizeof(info.name)));
    m_pathEdit->setText(textOf(info.url, sizeof(info.url)));
    m_describeEdit->setPlainText(textOf(info.mark, sizeof(info.mark)));
}

// Reads the record, not the input fields, so text typed but not yet accepted by Save is not
// returned. Both sides are the same arrays of MapDBInfo, so copying whole fields keeps their
// terminators.
void EMapEditWidget::getMapInfo(MapDBInfo* out) const
{
    if (!out)
        return;
    std::memcpy(out->name, m_record.name, sizeof(out->name));
    std::memcpy(out->url, m_record.url, sizeof(out->url));
    std::memcpy(out->mark, m_record.mark, sizeof(out->mark));
}

void EMapEditWidget::onSlotClickedChoose()
{
    const QString path = ::FileChooser::openFileName(this, tr("Select a map"), QStringLiteral("."),
                                                      tr("Image Files(*.jpg *.bmp *.png)"));
    // An empty path means the choice was cancelled; what the field held before stays.
    if (!path.isEmpty())
        m_pathEdit->setText(path);
}

// Returns false in every case, so a bool function can show its message and fail in one statement.
bool EMapEditWidget::refuse(const QString& text)
{
    EMapPrompt::ask(text, ZMessageBox::Ok);
    return false;
}

// Checks the url length, then the folder, then whether source and target are one file, and only
// then copies. storedUrl is already written before the copy is tried, so a caller may use it only
// when the result is true.
bool EMapEditWidget::copyIntoMapFolder(const QString& source, bool replaceExisting, QString* storedUrl)
{
    const QString fileName = QFileInfo(source).fileName();
    // The url is built from the bare file name. The length test uses >= because one byte of the
    // field is needed for the terminator.
    const QString url = SqlEmapDatabase::storedUrl(fileName);
    // The url is stored whole or not at all: a cut name would name another file.
    if (url.toUtf8().size() >= int(sizeof(MapDBInfo::url)))
        return refuse(tr("img save fail!"));
    const QString folder = SqlEmapDatabase::mapFolder();
    // mkpath also succeeds when the folder exists already.
    if (!QDir().mkpath(folder))
        return refuse(tr("img save fail!"));
    const QString target = QDir(folder).filePath(fileName);
    *storedUrl = url;
    // A picture chosen from the map folder itself is already in place.
    const QString sourceCanonical = QFileInfo(source).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, and two empty paths would compare
    // equal, hence the first test. Returning here also keeps the removal below from deleting the
    // very picture that was chosen.
    if (!sourceCanonical.isEmpty() && sourceCanonical == QFileInfo(target).canonicalFilePath())
        return true;
    // QFile::copy never overwrites. Adding therefore clears a leftover file of that name first,
    // after Save has found no queried map using it; changing a map passes false, and a name
    // already taken in the folder makes the copy fail instead.
    if (replaceExisting)
        OwnedFileRemover::remove(target, folder);
    if (!QFile::copy(source, target))
        return refuse(tr("img save fail!"));
    return true;
}

void EMapEditWidget::onSlotClickedSave()
{
    const QString name = m_nameEdit->text();
    const QString path = m_pathEdit->text();
    const QString describe = m_describeEdit->toPlainText();
    // Tested before the single checks so that two empty fields give one message of their own.
    if (name.isEmpty() && path.isEmpty()) {
        refuse(tr("Map can't be null!"));
        return;
    }
    if (name.isEmpty()) {
        refuse(tr("Map name can't be null!"));
        return;
    }
    if (path.isEmpty()) {
        refuse(tr("Url can't be null!"));
        return;
    }
    // Counted in UTF-8 bytes, not characters: a Chinese character usually takes three. The last
    // byte of the field is kept for the terminator.
    if (name.toUtf8().size() >= int(sizeof(MapDBInfo::name))) {
        refuse(tr("name is too long!"));
        return;
    }
    // An unchanged url has to be resolved to its file before loading, while a newly chosen path is
    // used as entered.
    const bool unchangedPicture = !m_addMode && path == textOf(m_record.url, sizeof(m_record.url));
    const QString picturePath = unchangedPicture ? SqlEmapDatabase::picturePath(path) : path;
    // The same loader shows the map later, so a file it cannot read or finds too large is refused
    // here, before anything is copied.
    if (EMapGraphicsView::loadPictureFile(picturePath).isNull()) {
        refuse(tr("Pictures are not supported,please choose another!"));
        return;
    }

    MapDBInfo* maps = nullptr;
    int count = 0;
    SqlEmapDatabase::instance()->queryMaps(MapDBInfo(), &maps, &count);
    QString refusal;
    if (m_addMode) {
        const QString fileName = QFileInfo(path).fileName();
        for (int i = 0; i < count && refusal.isEmpty(); ++i) {
            const QString url = textOf(maps[i].url, sizeof(maps[i].url));
            // Picks the message for a repeated name. If the typed path equals the stored url, this
            // test lets it pass, but the next loop finds the same file name and refuses it there.
            if (textOf(maps[i].name, sizeof(maps[i].name)) == name && url != path)
                refusal = tr("Hot zone already exists!");
        }
        // Pictures share one folder under their bare file name, so only that part is compared:
        // D:/a/floor.png clashes with a stored url ending in floor.png.
        for (int i = 0; i < count && refusal.isEmpty(); ++i) {
            if (QFileInfo(textOf(maps[i].url, sizeof(maps[i].url))).fileName() == fileName)
                refusal = tr("Picture already exists!");
        }
    }
    // Freed before the refusal is acted on, so both ways out release the rows.
    SqlEmapDatabase::freeMaps(maps, count);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }

    // An earlier attempt must not leave its url behind, or the caller could remove a picture that
    // was not replaced.
    m_replacedUrl.clear();
    if (m_addMode) {
        QString url;
        if (!copyIntoMapFolder(path, true, &url))
            return;
        // Written only after the copy has succeeded; a failed copy has returned above with the
        // record intact.
        SqlRecordText::copy(m_record.url, url);
    } else if (!unchangedPicture) {
        QString url;
        if (!copyIntoMapFolder(path, false, &url))
            return;
        const QString previous = textOf(m_record.url, sizeof(m_record.url));
        // Reported only if old and new url lead to different files. Otherwise the caller would
        // delete the picture the changed map uses.
        if (!previous.isEmpty() && SqlEmapDatabase::picturePath(previous) != SqlEmapDatabase::picturePath(url))
            m_replacedUrl = previous;
        SqlRecordText::copy(m_record.url, url);
    }
    SqlRecordText::copy(m_record.name, name);
    SqlRecordText::copy(m_record.mark, describe);
    // Comes last, since the caller reads the record once the dialog is accepted.
    accept();
}

void EMapEditWidget::onSlotClickedCancel()
{
    reject();
}

void EMapEditWidget::paintEvent(QPaintEvent* event)
{
    // The base paints first, and the two blocks go on top of it. At a height of 300 the content
    // block starts at 39 and is 256 high, ending at 295, which leaves the same 5 pixel border as
    // at the sides.
    ShadowPop::paintEvent(event);
    QPainter painter(this);
    Theme* theme = Theme::instance();
    painter.setPen(theme->labelBgColor());
    painter.setBrush(theme->labelBgColor());
    painter.drawRect(5, 5, width() - 10, 33);
    painter.setPen(theme->contentColor());
    painter.setBrush(theme->contentColor());
    painter.drawRect(5, 39, width() - 10, height() - 44);
}
