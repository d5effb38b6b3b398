#include "MainWindowAccess.h"

#include <QPointer>
#include <QWidget>

namespace {
// A guarded pointer, so a destroyed main window reads as null rather than dangling.
QPointer<QWidget>& mainWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

namespace orvane {
QWidget* mainWindow() { return mainWindowSlot().data(); }
void setMainWindow(QWidget* window) { mainWindowSlot() = window; }
} // namespace orvane
