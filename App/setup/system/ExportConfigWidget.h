#pragma once

#include <QDialog>
#include <QMap>
#include <QPixmap>

#include <functional>
#include <memory>

class ConfigArchiveStage;
class PushButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class ZPressButton;

// The dialog of the "Import/Export" page: in export mode it writes the chosen parts into a
// configuration archive; in import mode "Select..." takes an archive apart into a private
// folder, its marker presets the parts, and "Import" replaces the chosen files and asks
// the program to restart.
class ExportConfigWidget : public QDialog
{
    Q_OBJECT

public:
    enum Mode { ImportMode = 1, ExportMode = 2 };

    explicit ExportConfigWidget(QWidget* parent = nullptr);
    ~ExportConfigWidget() override;

    void setMode(int mode);
    int mode() const { return m_mode; }

    // How an archive path is asked for (save true in export mode); normally a file dialog.
    using Chooser = std::function<QString(QWidget* parent, bool save)>;
#ifdef ORVANE_TEST_HOOKS
    static void setChooser(Chooser chooser);
#endif
    // Whether the logged-in user may import; set by the main window.
    using Gate = std::function<bool()>;
    static void setImportGate(Gate gate);
    // Whether the logged-in user may export: the archive holds every operator's password
    // hash, so the main window sets the same right as for the import.
    static void setExportGate(Gate gate);

    // Test hooks.
    QLineEdit* pathEdit() const { return m_pathEdit; }
    QCheckBox* box(int part) const { return m_boxes.value(part); }
    int checkedParts() const;
    int enabledParts() const;
    QString stageFolder() const;

public slots:
    void onSlotChoosePathToSave();
    void onSlotExportConfigFunc();
    void onSlotImportConfigFunc();
    void onSlotCheckBoxSelectedFunc();
    void translateLanguage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setBoxes(int checked, int enabled);
    bool pathIsValid() const;
    void chooseArchiveToImport();

    int m_mode = ImportMode;
    QLabel* m_titleLabel = nullptr;
    PushButton* m_closeButton = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    ZPressButton* m_selectButton = nullptr;
    QMap<int, QCheckBox*> m_boxes;
    ZPressButton* m_importButton = nullptr;
    ZPressButton* m_exportButton = nullptr;
    ZPressButton* m_cancelButton = nullptr;
    std::unique_ptr<ConfigArchiveStage> m_stage;
    QString m_stagedArchive;
    QPixmap m_shadow{QStringLiteral(":/background/shadow")};
};
