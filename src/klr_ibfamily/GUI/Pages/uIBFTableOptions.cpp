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

QString IBFSettingText(const char* name, const QString& fallback) { return IBFSettingText(QString::fromLatin1(name), fallback); }

QString IBFSettingText(const QString& name, const QString& fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().GetSettingByName(name).GetAsString();
    } catch (const std::exception&) {
        return fallback;
    }
}

bool IBFSettingBool(const QString& name, bool fallback) {
    if (!SettingsAssigned()) return fallback;
    try {
        return Settings().SettingByName(name).AsBoolean();
    } catch (const std::exception&) {
        return fallback;
    }
}

void IBFWriteSettingBool(const QString& name, bool value) {
    if (!SettingsAssigned()) return;
    try {
        Settings().SettingByName(name).SetAsBoolean(value);
    } catch (const std::exception&) {
    }
}

void IBFWriteSettingInt(const QString& name, int value) {
    if (!SettingsAssigned()) return;
    try {
        Settings().SettingByName(name).SetAsInteger(value);
    } catch (const std::exception&) {
    }
}
