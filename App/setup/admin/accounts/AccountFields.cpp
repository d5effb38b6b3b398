/*
 * Builds the style sheet, buttons, marks and grid that both account dialogs start from; the
 * functions hold no state, and each widget belongs to the parent passed in.
 */
#include "AccountFields.h"

#include "Theme.h"
#include "picturebuttons/ZPressButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

// The theme colour is read at the call, so a dialog styled earlier keeps its old colour until the
// sheet is set again.
QString AccountFields::dialogStyle()
{
    const QString selected = Theme::instance()->selectedColor().name();
    return QStringLiteral("QLabel{ background:transparent; color:white; font-size:12px; }"
                          "QLineEdit, QComboBox{ background:white; color:black; min-height:22px; }"
                          "QLineEdit:disabled{ background:#c8c8c8; color:#505050; }"
                          "QComboBox QAbstractItemView{ background:white; color:black; selection-background-color:%1; }"
                          "QCheckBox{ color:white; background:transparent; }")
        .arg(selected);
}

QLabel* AccountFields::requiredMark(QWidget* parent)
{
    auto* mark = new QLabel(QStringLiteral("*"), parent);
    mark->setFixedSize(12, 12);
    // The label's own sheet wins over the white QLabel rule that dialogStyle puts on the dialog.
    mark->setStyleSheet(QStringLiteral("QLabel{ font-size:12px; color:#ff0000; background:transparent; }"));
    return mark;
}

ZPressButton* AccountFields::button(QWidget* parent)
{
    auto* b = new ZPressButton(parent);
    const QColor selected = Theme::instance()->selectedColor();
    b->setButtonColors(selected, selected, Qt::white);
    b->setFixedSize(80, 26);
    return b;
}

// The outer box installs itself as the dialog's layout, so call this once, on a dialog that has no
// layout yet.
QGridLayout* AccountFields::makeGrid(QWidget* dialog)
{
    auto* main = new QHBoxLayout(dialog);
    main->setSpacing(10);
    main->setContentsMargins(20, 35, 20, 20);
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    grid->setContentsMargins(0, 10, 0, 10);
    main->addLayout(grid);
    return grid;
}
