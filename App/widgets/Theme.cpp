#include "Theme.h"

#include "MainWindowAccess.h"
#include "resources/CoreResources.h"

#include <QFont>
#include <QSettings>
#include <QStringList>
#include <QWidget>

#include <algorithm>

const char* const Theme::kDefaultSkinPath = ":/skin/skin_1";

namespace {

const char* const kThemeFile = "./Theme/tc.ini";
const char* const kConfigFile = "./config.ini";

// QSettings splits an unquoted value at commas; a title such as "Orvane, client" written
// by hand must come back whole.
QString readText(const QSettings& ini, const QString& key)
{
    const QVariant v = ini.value(key);
    if (v.type() == QVariant::StringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

int readInt(const QSettings& ini, const QString& key, int fallback = 0)
{
    bool ok = false;
    const int value = readText(ini, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Component by component on an initially invalid colour: the result is always a valid,
// opaque RGB colour, black for a group the file does not have.
QColor readColor(const QSettings& ini, const QString& group)
{
    auto component = [&](const char* key) {
        return std::clamp(readInt(ini, group + QLatin1Char('/') + QLatin1String(key)), 0, 255);
    };
    QColor color;
    color.setRed(component("RGB_R"));
    color.setGreen(component("RGB_G"));
    color.setBlue(component("RGB_B"));
    return color;
}

QFont readFont(const QSettings& ini, const QString& group)
{
    QFont font;
    const QString family = readText(ini, group + QStringLiteral("/font"));
    if (!family.isEmpty())
        font.setFamily(family);
    font.setWeight(readInt(ini, group + QStringLiteral("/font_bold")) == 1 ? QFont::Bold : QFont::Normal);
    const int size = readInt(ini, group + QStringLiteral("/font_size"));
    if (size > 0)
        font.setPixelSize(size);
    return font;
}

QPixmap readPixmap(const QSettings& ini, const char* key)
{
    const QString path = readText(ini, QStringLiteral("img/") + QLatin1String(key));
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    return pixmap;
}

} // namespace

Theme* Theme::instance()
{
    // Lives until the process ends, like the pages that hold on to its colours.
    static Theme* theme = new Theme();
    return theme;
}

void Theme::installFontSubstitutes()
{
    static const QString installed = QStringLiteral("WenQuanYi Micro Hei");
    for (const QString& face : {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")}) {
        if (!QFont::substitutes(face).contains(installed, Qt::CaseInsensitive))
            QFont::insertSubstitution(face, installed);
    }
}

Theme::Theme(QObject* parent)
    : QObject(parent)
{
    orvane::ensureCoreResources();
    installFontSubstitutes();

    QSettings tc(QString::fromLatin1(kThemeFile), QSettings::IniFormat);
    tc.setIniCodec("UTF-8");
    m_mainTitle = readText(tc, QStringLiteral("MAIN_TITLE/string"));
    m_mainTitleX = readInt(tc, QStringLiteral("MAIN_TITLE/x"));
    m_mainTitleY = readInt(tc, QStringLiteral("MAIN_TITLE/y"));
    m_mainTitleFont = readFont(tc, QStringLiteral("MAIN_TITLE"));
    m_mainTitleColor = QColor();
    m_mainTitleColor.setRed(std::clamp(readInt(tc, QStringLiteral("MAIN_TITLE/font_rgb_r")), 0, 255));
    m_mainTitleColor.setGreen(std::clamp(readInt(tc, QStringLiteral("MAIN_TITLE/font_rgb_g")), 0, 255));
    m_mainTitleColor.setBlue(std::clamp(readInt(tc, QStringLiteral("MAIN_TITLE/font_rgb_b")), 0, 255));
    m_subTitleFont = readFont(tc, QStringLiteral("SUB_TITLE"));
    m_version = readText(tc, QStringLiteral("string/version"));

    m_titleColor = readColor(tc, QStringLiteral("title_color"));
    m_p2pColor = readColor(tc, QStringLiteral("p2p_color"));
    m_backColor = readColor(tc, QStringLiteral("back_color"));
    m_contentColor = readColor(tc, QStringLiteral("content_color"));
    m_labelBgColor = readColor(tc, QStringLiteral("label_bg_color"));
    m_selectedColor = readColor(tc, QStringLiteral("selected_color"));

    m_logo = readPixmap(tc, "logo");
    m_skinLogo = readPixmap(tc, "skinlogo");
    m_progressMainZhCN = readPixmap(tc, "progress_main_zh_CN");
    m_progressMainEn = readPixmap(tc, "progress_main_en");
    m_progressBarLeft = readPixmap(tc, "progress_bar_left");
    m_progressBarRight = readPixmap(tc, "progress_bar_right");
    m_progressBarCenter = readPixmap(tc, "progress_bar_center");

    QSettings config(QString::fromLatin1(kConfigFile), QSettings::IniFormat);
    config.setIniCodec("UTF-8");
    decideSkin(config.value(QStringLiteral("skin/skinPath"), QString::fromLatin1(kDefaultSkinPath)).toString());

    m_loginLogoRect = QRect(readInt(tc, QStringLiteral("loginwindow/logo_x")),
                            readInt(tc, QStringLiteral("loginwindow/logo_y")),
                            readInt(tc, QStringLiteral("loginwindow/logo_w")),
                            readInt(tc, QStringLiteral("loginwindow/logo_h")));
    m_loginLogoPath = readText(tc, QStringLiteral("loginwindow/logo"));

    m_autoSyncHour = readInt(config, QStringLiteral("system/autosynchour"));
    m_autoSyncMinute = readInt(config, QStringLiteral("system/autosyncminute"));
}

QPixmap Theme::logoPixmap(bool plainLogo)
{
    if (plainLogo)
        return m_logo;
    if (m_skinLogo.isNull())
        m_skinLogo = m_logo;
    return m_skinLogo;
}

void Theme::autoSyncTime(int& hour, int& minute) const
{
    hour = m_autoSyncHour;
    minute = m_autoSyncMinute;
}

QPixmap Theme::skinPixmap(bool scaled) const
{
    if (!scaled || m_skinPixmap.isNull())
        return m_skinPixmap;
    const QWidget* window = orvane::mainWindow();
    if (!window)
        return m_skinPixmap;
    return m_skinPixmap.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void Theme::setSkin(const QString& path)
{
    decideSkin(path);
}

void Theme::decideSkin(const QString& path)
{
    if (path == QLatin1String(kDefaultSkinPath)) {
        m_defaultSkin = true;
    } else if (m_skinPixmap.load(path)) {
        m_skinPath = path;
        m_defaultSkin = false;
    } else {
        // A failed load has already emptied the picture: a failed skin shows none.
        m_skinPixmap = QPixmap();
        m_defaultSkin = true;
    }
    emit changedToDefaultSkin(m_defaultSkin);
}
