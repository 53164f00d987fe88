#include "KPaths.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

namespace {

QString Home() { return qEnvironmentVariable("KELDARA_HOME"); }

QString Below(QStandardPaths::StandardLocation location, const char* homeSub) {
    const QString home = Home();
    if (!home.isEmpty()) return QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(homeSub));
    // The generic locations, so the folder does not depend on the running executable's name
    return QDir::cleanPath(QStandardPaths::writableLocation(location) + QStringLiteral("/keldara"));
}

}  // namespace

namespace KPaths {

QString ConfigDir() { return Below(QStandardPaths::GenericConfigLocation, "config"); }
QString DataDir() { return Below(QStandardPaths::GenericDataLocation, "data"); }

}  // namespace KPaths
