#include "ImportExportWidget.h"

#include "ExportConfigWidget.h"
#include "SetupLook.h"
#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

ImportExportWidget::ImportExportWidget(QWidget* parent) : QWidget(parent)
{
    m_importButton = SetupLook::makeButton(QString(), this);
    m_exportButton = SetupLook::makeButton(QString(), this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_importButton);
    row->addSpacing(40);
    row->addWidget(m_exportButton);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 40, 30, 10);
    layout->addLayout(row);
    layout->addStretch();
    m_dialog = new ExportConfigWidget(this);
    m_dialog->hide();
    connect(m_importButton, &QPushButton::clicked, this, &ImportExportWidget::onSlotOpenImportDialog);
    connect(m_exportButton, &QPushButton::clicked, this, &ImportExportWidget::onSlotOpenExportDialog);
    translateLanguage();
}

void ImportExportWidget::translateLanguage()
{
    m_importButton->setText(tr("Import"));
    m_exportButton->setText(tr("Export"));
    m_dialog->translateLanguage();
}

void ImportExportWidget::openDialog(int mode)
{
    m_dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_dialog->setAttribute(Qt::WA_NativeWindow);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMode(mode);
    m_dialog->resize(500, 400);
    m_dialog->show();
}

void ImportExportWidget::onSlotOpenImportDialog()
{
    openDialog(ExportConfigWidget::ImportMode);
}

void ImportExportWidget::onSlotOpenExportDialog()
{
    openDialog(ExportConfigWidget::ExportMode);
}

void ImportExportWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance()->contentColor());
}
