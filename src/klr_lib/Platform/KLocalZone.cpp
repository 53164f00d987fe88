/*
 * Sets TZ for the whole process; a TZ that is set but empty also stays.
 */
#include "KLocalZone.h"

#include <QtCore/QFileInfo>
#include <QtCore/QtGlobal>

bool KLR_ReadLocalZoneOnce() {
    if (qEnvironmentVariableIsSet("TZ")) return false;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return false;
    return qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
}
