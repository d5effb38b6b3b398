#include "FaceStripParts.h"

#include "FaceStyles.h"
#include "smallinput/Label.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace facestrip {

QString pauseBoxStyle()
{
    return QStringLiteral(
        "QCheckBox{background:transparent;font-family:'微软雅黑';}"
        "QCheckBox::indicator:unchecked{image:url(:/common/checkbox);}"
        "QCheckBox::indicator:indeterminate{image:url(:/common/checkbox_indeterm);}"
        "QCheckBox::indicator:checked{image:url(:/common/checkbox_checked);}");
}

void buildHeader(QWidget* owner, const QString& title, Label** header, QCheckBox** pause, QHBoxLayout** layout)
{
    const QFont font = facestyle::pageFont();
    owner->setFont(font);
    *header = new Label(title, owner);
    (*header)->setFixedSize(120, 22);
    (*header)->setFont(font);
    (*header)->setAlignment(Qt::AlignCenter);
    *pause = new QCheckBox(QObject::tr("Pause Receive"), owner);
    (*pause)->setStyleSheet(pauseBoxStyle());
    *layout = new QHBoxLayout;
    (*layout)->addWidget(*header);
    (*layout)->addStretch();
    (*layout)->addWidget(*pause);
}

} // namespace facestrip
