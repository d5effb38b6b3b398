#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// The standard file and folder choosers, readable on the dark pages that open them. Qt's own
// dialog (the one on this platform) is a child of the page and inherits the page's style
// sheet, whose white label and box texts then stand on the dialog's light ground ("Look
// in", "File name" and "Files of type" nearly invisible); the chooser's own sheet puts dark
// text back. The arguments and results are those of QFileDialog's static functions; an empty
// text means the operator cancelled.
namespace FileChooser {

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QFileDialog::Options options = QFileDialog::Options());
QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QFileDialog::Options options = QFileDialog::Options());
QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                          QFileDialog::Options options = QFileDialog::ShowDirsOnly);

// The style sheet every chooser gets.
QString readableStyle();

// Gives a chooser built elsewhere the same readable texts.
void makeReadable(QFileDialog* dialog);

} // namespace FileChooser
