#include "calendar/CalendarBasics.h"

#include "hostservices/WidgetCoreServices.h"

#include <QCalendarWidget>
#include <QLocale>

void applyCalendarBasics(QCalendarWidget* calendar)
{
    const int language = WidgetCoreServices::currentSysLang();
    if (language == 0)
        calendar->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
    else if (language == 1)
        calendar->setLocale(QLocale(QLocale::Chinese, QLocale::AnyCountry));
    calendar->setSelectionMode(QCalendarWidget::SingleSelection);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
}
