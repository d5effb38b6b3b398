#pragma once
// The dialog in which a map is entered or changed: its name, its picture and a
// description. It checks the input, copies the chosen picture into the program's map
// folder, fills its record and closes accepted; the caller stores the record.

#include "EmapRecords.h"
#include "frames/ShadowPop.h"

#include <QPoint>

class QLabel;
class QLineEdit;
class QTextEdit;
class ZPressButton;

class EMapEditWidget : public ShadowPop
{
    Q_OBJECT

public:
    explicit EMapEditWidget(QWidget* parent = nullptr);

    void setAddMode(bool add);
    void setMapInfo(const MapDBInfo& info);
    // Name, url and mark of the dialog's record; the other fields of out stay.
    void getMapInfo(MapDBInfo* out) const;
    // After an accepted edit that brought a new picture: the url of the picture it
    // replaces. The caller removes it only once the new record is stored.
    QString replacedPictureUrl() const { return m_replacedUrl; }

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* pathEdit() const { return m_pathEdit; }
    QTextEdit* describeEdit() const { return m_describeEdit; }

public slots:
    void onSlotClickedChoose();
    void onSlotClickedSave();
    void onSlotClickedCancel();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool refuse(const QString& text);
    // Copies the chosen picture into the map folder; false (and the message) on failure.
    bool copyIntoMapFolder(const QString& source, bool replaceExisting, QString* storedUrl);

    MapDBInfo m_record;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_pictureLabel = nullptr;
    QLabel* m_describeLabel = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QTextEdit* m_describeEdit = nullptr;
    ZPressButton* m_browseButton = nullptr;
    ZPressButton* m_saveButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
    bool m_addMode = true;
    QString m_replacedUrl;
};
