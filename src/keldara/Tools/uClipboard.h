// The multi-level clipboard's collector: the last texts put on the system clipboard by any
// program, newest first. One watcher exists for the whole run; it is made on first use
// (ClipboardWatcher()), which needs the application object, as QClipboard does. While enabled it
// follows QClipboard::dataChanged and keeps each new text smaller than KLR_CLIPBOARD_MAX_BYTES
// (counted as UTF-8); other formats, and texts it cannot read, are left alone. The window that
// shows the items (TfrmClipboard) sets the two notifications while it exists. Main thread only.
#pragma once

#include <functional>

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "uKLR_Exceptions.h"

KLR_EXCEPTION_CLASS(EClipboardError, Exception);

// A text of this many UTF-8 bytes or more is not collected
constexpr qsizetype KLR_CLIPBOARD_MAX_BYTES = 524320;
// The maximum item count at creation
constexpr int KLR_CLIPBOARD_DEFAULT_MAX = 20;

class TClipboardWatcher : public QObject {
    Q_OBJECT
public:
    explicit TClipboardWatcher(QObject* parent = nullptr);
    ~TClipboardWatcher() override;

    bool Enabled() const { return m_enabled; }
    // Enabling follows the clipboard and takes what it holds now; disabling stops following;
    // the same value again changes nothing
    void SetEnabled(bool enabled);
    int MaxItems() const { return m_maxItems; }
    // Below 1 raises EClipboardError and changes nothing; otherwise stores it, calls
    // OnMaxChanged and drops the oldest items until no more than `count` remain
    void SetMaxItems(int count);
    // Keeps the text (untrimmed) as the newest item when, trimmed, it is not empty and differs
    // from the trimmed newest item; calls OnNewItem and drops the oldest beyond the maximum
    void AddItem(const QString& text);
    // The newest item trimmed, or the empty text
    QString GetTopItem() const;
    void Clear();
    // Newest first
    const QStringList& Items() const { return m_items; }

    std::function<void(const QString& text)> OnNewItem;
    std::function<void()> OnMaxChanged;

private:
    // Takes the clipboard's text when it holds one small enough
    void CollectClipboard();

    QStringList m_items;
    int m_maxItems = KLR_CLIPBOARD_DEFAULT_MAX;
    bool m_enabled = false;
};

// The watcher of the run, made on first use (the application object must exist)
TClipboardWatcher* ClipboardWatcher();
