// The BLOB viewer's hex editor: 16 bytes a row behind "0x" offsets, with a ruler above, bytes
// shown without character translation. Only the rows in view are painted. The user types hex
// digits; Insert switches between inserting and overwriting (when inserting is allowed), and
// changed bytes have their own colour. Main thread only.
#pragma once

#include <QtCore/QByteArray>
#include <QtWidgets/QAbstractScrollArea>

#include <vector>

class QIODevice;

class THexEditor : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit THexEditor(QWidget* parent = nullptr);

    // Replaces the content with the device's bytes from its current position; clears the
    // modified mark and the changed-byte colours
    void LoadFromStream(QIODevice* device);
    void SetData(const QByteArray& data);
    const QByteArray& Data() const { return m_data; }
    // Writes the whole content to the device
    void SaveToStream(QIODevice* device) const;

    bool Modified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    // Whether bytes may be inserted or deleted at all; without it the editor only overwrites
    bool AllowInsertMode() const { return m_allowInsert; }
    void SetAllowInsertMode(bool value);
    bool InsertMode() const { return m_insertMode && m_allowInsert; }
    void SetInsertMode(bool value);

    // The cursor: the byte and whether it stands on the low digit
    qint64 Position() const { return m_position; }
    void SetPosition(qint64 position, bool lowNibble = false);
    bool IsChanged(qint64 offset) const;

    static constexpr int kBytesPerRow = 16;
    // The offset column's text of a row start
    static QString OffsetText(qint64 offset);

signals:
    void KeyReleased();
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollBars();
    void EnsureVisible();
    void TypeDigit(int digit);
    void MarkChanged(qint64 offset);
    int RowHeight() const;
    int CharWidth() const;

    QByteArray m_data;
    std::vector<bool> m_changed;
    qint64 m_position = 0;
    bool m_lowNibble = false;
    bool m_modified = false;
    bool m_allowInsert = true;
    bool m_insertMode = false;
};
