// The base of every settings page: a content area, an optional row of Refresh / Save /
// Control buttons wired to the console, and the two record operations.
#pragma once

#include "ConsoleWidgets.h"

class QVBoxLayout;

namespace vistaconf {

class IVSDlg : public DropShadowWidget {
    Q_OBJECT
public:
    enum Buttons { Refresh = 1, Save = 2, Control = 4 };
    IVSDlg(QWidget* parent, int buttons, bool movable);

    // Shows a record; a null record or a wrong size is ignored.
    virtual void set_config_data(const void* data, int size) = 0;
    // Writes the page into a record: 1 when written, 0 when there is nothing to write.
    virtual int get_config_data(void* data, int size) = 0;

signals:
    void refreshRequested();
    void saveRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    QVBoxLayout* contentLayout() const { return content_; }

private:
    QVBoxLayout* content_;
};

} // namespace vistaconf
