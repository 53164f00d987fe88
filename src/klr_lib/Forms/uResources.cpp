/*
 * Finds embedded pictures by trying each root and ending in turn and returning the first path that
 * is a file.
 */
#include "uResources.h"

#include <QtCore/QFileInfo>

bool KLR_ResourcesAvailable() { return QFileInfo(QStringLiteral(":/klr_res")).isDir(); }

QString KLR_ResourcePath(const QString& name) {
    // Names with a slash or ".." yield an empty string, so a lookup stays directly below the two
    // roots.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) return QString();
    static const char* const endings[] = {"", ".png", ".gif", ".mng", ".svg", ".bmp"};
    // The resource collection first, then resources the program itself carries
    for (const char* root : {":/klr_res/", ":/"}) {
        for (const char* e : endings) {
            const QString path = QLatin1String(root) + name + QLatin1String(e);
            if (QFileInfo(path).isFile()) return path;
        }
    }
    return QString();
}
