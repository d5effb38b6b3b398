#pragma once

#include "frames/ShadowPop.h"

class EmailConfigWidget;

// The "Email Config" dialog: the e-mail form in a popup. exec() gives 1 after a
// successful save and -1 when the operator cancels or closes it.
class EmailConfigPage : public ShadowPop
{
    Q_OBJECT

public:
    explicit EmailConfigPage(QWidget* parent = nullptr);
    EmailConfigWidget* form() const { return m_form; }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void cancelSlot();
    void okSlot();

private:
    EmailConfigWidget* m_form = nullptr;
};
