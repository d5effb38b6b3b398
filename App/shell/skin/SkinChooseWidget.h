#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;

// The skin chooser: four built-in background pictures and the operator's own pictures in
// the folder "skin", previewed at once on the main window, saved in config.ini as
// skin/skinPath only by "save".
class SkinChooseWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SkinChooseWidget(QWidget* parent = nullptr);

    // Plain picture files (png, jpg, jpeg, bmp, any case) of the folder, sorted by name
    // without regard to case, as absolute paths; symbolic links are left out.
    static QStringList listSkinPictures(const QString& folder);

    // Adds a picture as a custom skin (the body of "custom" after the file dialog); false
    // when it is no picture.
    bool addCustomSkin(const QString& picturePath);
    // Deletes the custom skin of a row (the body of the delete label).
    void deleteSkinAt(int row);

    QListWidget* list() const { return skinList; }
#ifdef ORVANE_TEST_HOOKS
    // Test hook: messages are recorded instead of shown.
    QString lastMessage() const { return m_lastMessage; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
#endif

public slots:
    void onSlotReviewSkin(const QModelIndex& index);
    void onSlotCustomSkin();
    void onSlotSaveSkin();
    void onSlotSelCurentSkinStatus();
    void onSlotCancelHandle();
    void onSlotItemDeleteAction();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadSkinList();
    void applySkin(const QString& path);
    void renumberCustomItems();
    QString savedSkin() const;
    QString skinFolder() const;
    QString itemPath(int row) const;
    void message(const QString& text);

    QLabel* m_captionLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QListWidget* skinList = nullptr;
    QPushButton* customButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QLabel* deleteLabel = nullptr;
    QPixmap shadowPixmap;
    QString chosenPicture;
#ifdef ORVANE_TEST_HOOKS
    QString m_lastMessage;
    bool m_quiet = false;
#endif
};
