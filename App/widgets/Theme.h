#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

// The look of the whole user interface: colours, login-window title and fonts, logo and
// start-up pictures, and the current skin. Everything is read once, at construction, from
// ./Theme/tc.ini and ./config.ini in the working directory; afterwards only the skin changes.
class Theme : public QObject
{
    Q_OBJECT
public:
    // The skin name that selects the built-in default skin instead of a picture.
    static const char* const kDefaultSkinPath;

    // The one process-wide instance, created (and loaded) on first use; GUI thread only.
    static Theme* instance();

    // Loads the theme from the working directory. The program reaches its theme through
    // instance(); separate objects exist only where a fresh load is wanted (tests).
    explicit Theme(QObject* parent = nullptr);

    // Maps the Microsoft YaHei face that the pages ask for to the CJK font installed here.
    // Idempotent; the constructor calls it.
    static void installFontSubstitutes();

    QColor backColor() const { return m_backColor; }
    QColor contentColor() const { return m_contentColor; }
    QColor labelBgColor() const { return m_labelBgColor; }
    QColor selectedColor() const { return m_selectedColor; }
    QColor titleColor() const { return m_titleColor; }
    QColor p2pColor() const { return m_p2pColor; }
    QColor mainTitleColor() const { return m_mainTitleColor; }
    QFont mainTitleFont() const { return m_mainTitleFont; }
    QFont subTitleFont() const { return m_subTitleFont; }
    QString mainTitle() const { return m_mainTitle; }
    QPoint mainTitlePos() const { return QPoint(m_mainTitleX, m_mainTitleY); }
    QString versionString() const { return m_version; }
    QString loginLogoPath() const { return m_loginLogoPath; }
    QRect loginLogoRect() const { return m_loginLogoRect; }

    // plainLogo: the logo itself; otherwise the skin logo, which falls back to (and from
    // then on equals) the logo when the theme file names none.
    QPixmap logoPixmap(bool plainLogo);

    QPixmap progressMainEn() const { return m_progressMainEn; }
    QPixmap progressMainZhCN() const { return m_progressMainZhCN; }
    QPixmap progressBarLeft() const { return m_progressBarLeft; }
    QPixmap progressBarCenter() const { return m_progressBarCenter; }
    QPixmap progressBarRight() const { return m_progressBarRight; }

    void autoSyncTime(int& hour, int& minute) const;
    bool isDefaultSkin() const { return m_defaultSkin; }
    QString skinPath() const { return m_skinPath; }

    // scaled: a copy stretched to the main window's current size (fast transformation);
    // without a main window the picture comes back unscaled.
    QPixmap skinPixmap(bool scaled) const;

    // Switches to the picture at path, or to the default skin for kDefaultSkinPath or a
    // picture that does not load; emits changedToDefaultSkin. Does not write config.ini.
    void setSkin(const QString& path);

signals:
    void changedToDefaultSkin(bool isDefault);

private:
    void decideSkin(const QString& path);

    QString m_mainTitle;
    QString m_version;
    QFont m_subTitleFont;
    QFont m_mainTitleFont;
    int m_mainTitleX = 0;
    int m_mainTitleY = 0;
    QColor m_titleColor;
    QColor m_backColor;
    QColor m_p2pColor;
    QColor m_contentColor;
    QColor m_labelBgColor;
    QColor m_selectedColor;
    QColor m_mainTitleColor;
    QPixmap m_logo;
    QPixmap m_skinLogo;
    QPixmap m_progressMainZhCN;
    QPixmap m_progressMainEn;
    QPixmap m_progressBarLeft;
    QPixmap m_progressBarRight;
    QPixmap m_progressBarCenter;
    QString m_loginLogoPath;
    QRect m_loginLogoRect;
    int m_autoSyncHour = 0;
    int m_autoSyncMinute = 0;
    QPixmap m_skinPixmap;
    QString m_skinPath;
    bool m_defaultSkin = true;
};
