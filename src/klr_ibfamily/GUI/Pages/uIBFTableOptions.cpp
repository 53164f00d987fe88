#include "uIBFTableOptions.h"

#include <QtCore/QEvent>
#include <QtWidgets/QLineEdit>

#include "tvSettings.h"
#include "uSettings.h"

void IBFSetFileNameWritable(QLineEdit* edit, bool writable, QPalette::ColorRole grey) {
    edit->setReadOnly(!writable);
    const QPalette page = edit->parentWidget() ? edit->parentWidget()->palette() : edit->palette();
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, writable ? page.color(QPalette::Base) : page.color(grey));
    edit->setPalette(p);
}

bool IBFIsButtonInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

QString IBFSettingText(const char* name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().GetSettingByName(QString::fromLatin1(name)).GetAsString();
    } catch (const std::exception&) {
        return fallback;
    }
}
