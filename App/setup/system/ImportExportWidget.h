#pragma once

#include <QWidget>

class ExportConfigWidget;
class ZPressButton;

// The "Import/Export" page: two buttons that open the one archive dialog in import or
// export mode.
class ImportExportWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ImportExportWidget(QWidget* parent = nullptr);
    ExportConfigWidget* dialog() const { return m_dialog; }

public slots:
    void onSlotOpenImportDialog();
    void onSlotOpenExportDialog();
    void translateLanguage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openDialog(int mode);

    ZPressButton* m_importButton = nullptr;
    ZPressButton* m_exportButton = nullptr;
    ExportConfigWidget* m_dialog = nullptr;
};
