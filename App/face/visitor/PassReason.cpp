#include "PassReason.h"

#include <QCoreApplication>

QString PassReason::tableText(int value)
{
    switch (value) {
    case AutoRecog: return QCoreApplication::translate("VisitorLogingQueryWidget", "AutoRecog");
    case ManuRecog: return QCoreApplication::translate("VisitorLogingQueryWidget", "ManuRecog");
    case OutsideVisitor: return QCoreApplication::translate("VisitorLogingQueryWidget", "OutsideVisitor");
    case RejectVisit: return QCoreApplication::translate("VisitorLogingQueryWidget", "RejectVisit");
    default: return QString();
    }
}

QString PassReason::exportText(int value)
{
    switch (value) {
    case AutoRecog: return QCoreApplication::translate("VisitorLogingQueryWidget", "AutoRecog");
    case ManuRecog: return QCoreApplication::translate("VisitorLogingQueryWidget", "ManuRecog");
    case OutsideVisitor: return QCoreApplication::translate("VisitorLogingQueryWidget", "OutsideVistor");
    case RejectVisit: return QCoreApplication::translate("VisitorLogingQueryWidget", "RejectPass");
    default: return QCoreApplication::translate("VisitorLogingQueryWidget", "Unknown");
    }
}
