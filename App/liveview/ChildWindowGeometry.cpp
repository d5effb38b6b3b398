#include "ChildWindowGeometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

class ChildWindowGeometryFilter : public QObject
{
public:
    static ChildWindowGeometryFilter* instance()
    {
        static ChildWindowGeometryFilter* filter = new ChildWindowGeometryFilter;
        return filter;
    }

    void attach(QWidget* widget)
    {
        // The widget tells when its native window is made (or made again).
        widget->installEventFilter(this);
        attachWindow(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Resize || type == QEvent::Move) {
            // Only the native window's own events: the widget's resize and move events
            // (sent by the widget itself) always pass.
            if (auto* window = qobject_cast<QWindow*>(watched))
                return window->parent() != nullptr;
            return false;
        }
        if (type == QEvent::WinIdChange) {
            if (auto* widget = qobject_cast<QWidget*>(watched))
                attachWindow(widget);
        }
        return false;
    }

private:
    void attachWindow(QWidget* widget)
    {
        if (QWindow* window = widget->windowHandle())
            window->installEventFilter(this); // installed twice, it is still asked once
    }
};

} // namespace

namespace liveview {

void watchChildWindowGeometry(QWidget* widget)
{
    if (widget)
        ChildWindowGeometryFilter::instance()->attach(widget);
}

} // namespace liveview
