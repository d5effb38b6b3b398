#pragma once

#include <QMenu>

// An organisation menu: a left press inside it reports the menu's own name and code (its
// object name), so a choice anywhere in a tree of such menus reaches the top one through
// forwarded signals. The title shows the name as typed ("&" is no shortcut marker).
class ZMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ZMenu(QWidget* parent = nullptr);
    ZMenu(const QString& name, QWidget* parent = nullptr);
    QString name() const { return m_name; }

signals:
    void signalPressed(const QString& title, const QString& code);
    void signalClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_name;
};
