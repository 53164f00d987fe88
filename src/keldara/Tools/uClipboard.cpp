/*
 * Collects clipboard texts into a list with the newest first. SetEnabled connects the clipboard's
 * change signal to CollectClipboard, which filters by format and size and hands the text to
 * AddItem, where blank texts and repeats of the newest one drop out.
 */
#include "uClipboard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

TClipboardWatcher::TClipboardWatcher(QObject* parent) : QObject(parent) {}

// The connection goes with either side; the clipboard may already be gone with the application
TClipboardWatcher::~TClipboardWatcher() = default;

void TClipboardWatcher::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (enabled) {
        if (!clipboard) return;
        m_enabled = true;
        connect(clipboard, &QClipboard::dataChanged, this, &TClipboardWatcher::CollectClipboard);
        CollectClipboard();
    } else {
        m_enabled = false;
        if (clipboard) disconnect(clipboard, nullptr, this, nullptr);
    }
}

void TClipboardWatcher::CollectClipboard() {
    try {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        const QMimeData* data = clipboard->mimeData();
        if (!data || !data->hasText()) return;
        const QString text = data->text();
        // The limit itself is already too large: 524319 bytes are kept, 524320 are not.
        if (text.toUtf8().size() >= KLR_CLIPBOARD_MAX_BYTES) return;
        AddItem(text);
    } catch (...) {
        // a text that cannot be read is simply not collected
    }
}

void TClipboardWatcher::SetMaxItems(int count) {
    if (count < 1)
        throw EClipboardError(QStringLiteral("The multi-level clipboard must keep at least one item (%1 asked for).").arg(count));
    m_maxItems = count;
    // The handler runs before the list is cut, so it still sees the items about to be dropped.
    if (OnMaxChanged) OnMaxChanged();
    while (m_items.size() > m_maxItems) m_items.removeLast();
}

void TClipboardWatcher::AddItem(const QString& text) {
    const QString trimmed = text.trimmed();
    // The comparison is with the newest item alone, so copying A, B and A again gives three items.
    if (trimmed.isEmpty() || trimmed == GetTopItem()) return;
    m_items.prepend(text);
    // The handler can find one item more than the maximum, 21 with a maximum of 20, as the oldest
    // goes afterwards.
    if (OnNewItem) OnNewItem(text);
    while (m_items.size() > m_maxItems) m_items.removeLast();
}

QString TClipboardWatcher::GetTopItem() const { return m_items.isEmpty() ? QString() : m_items.first().trimmed(); }

void TClipboardWatcher::Clear() { m_items.clear(); }

TClipboardWatcher* ClipboardWatcher() {
    // The application owns the watcher and deletes it; the guarded pointer then turns null, and
    // without an application object callers get null.
    static QPointer<TClipboardWatcher> watcher;
    if (!watcher && qApp) watcher = new TClipboardWatcher(qApp);
    return watcher;
}
