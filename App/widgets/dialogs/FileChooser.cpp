/*
 * Builds Qt file dialogs on the stack, sets their mode, and runs them modally with a style sheet
 * of their own. The three choosers differ in accept mode and file mode and share run(), which
 * styles the dialog, waits for it and turns the outcome into one path.
 */
#include "dialogs/FileChooser.h"

#include <QStringList>

namespace FileChooser {

namespace {

QString run(QFileDialog& dialog)
{
    makeReadable(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty string for an empty list, where first() would need an entry to
    // exist.
    return dialog.selectedFiles().value(0);
}

} // namespace

QString readableStyle()
{
    // A widget's own sheet is preferred to the sheets it inherits, whatever their selectors.
    return QStringLiteral("QLabel,QCheckBox,QRadioButton,QToolButton{color:black;background:transparent;}"
                          "QLineEdit,QComboBox,QListView,QTreeView{color:black;background-color:white;}");
}

void makeReadable(QFileDialog* dialog)
{
    if (dialog)
        dialog->setStyleSheet(readableStyle());
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir, filter);
    // Options come before the other properties, as Qt asks, because they can decide which kind of
    // dialog is used.
    dialog.setOptions(options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                     QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setOptions(options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a new file needs.
    dialog.setFileMode(QFileDialog::AnyFile);
    return run(dialog);
}

QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir, QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, dir);
    // ShowDirsOnly is added even when the caller passes options without it.
    dialog.setOptions(options | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    return run(dialog);
}

} // namespace FileChooser
