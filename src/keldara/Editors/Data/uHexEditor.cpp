/*
 * Shows and edits a byte array as rows of hex digits and text. m_data and m_changed run in
 * parallel, one flag per byte, so whatever inserts, appends or removes a byte must do the same to
 * both. The cursor is m_position plus m_lowNibble, and it may stand one past the last byte, the
 * end slot where typing appends. Keys and mouse clicks move it through SetPosition, which clamps;
 * hex digits go through TypeDigit. Painting and hit testing use the same column helpers, so a
 * layout change reaches both.
 */
#include "uHexEditor.h"

#include <algorithm>

#include <QtCore/QIODevice>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>

namespace {
// Column layout in characters: offset (10), gap, 16 x "hh " with an extra gap after 8, gap, text
constexpr int kOffsetChars = 10;
constexpr int kHexStart = kOffsetChars + 2;
// Comes to 12 + 48 + 2 = 62. The last hex pair stands in columns 58 and 59, which leaves two
// columns free before the text.
constexpr int kTextStart = kHexStart + THexEditor::kBytesPerRow * 3 + 2;
// Byte 7 starts at column 33 and byte 8 at 37 instead of 36, because of the extra gap.
int HexColumn(int i) { return kHexStart + i * 3 + (i >= 8 ? 1 : 0); }
}  // namespace

THexEditor::THexEditor(QWidget* parent) : QAbstractScrollArea(parent) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    // QFontInfo describes the font really found, not the one asked for. Without a fixed pitch the
    // columns would not line up, so the system's fixed font steps in.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(13);
    }
    setFont(font);
    // The painter takes the viewport's font while RowHeight and CharWidth measure the widget's, so
    // both must be the same.
    viewport()->setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    UpdateScrollBars();
}

// At least eight digits, which with "0x" fill the ten characters of kOffsetChars: 43968 gives
// "0x0000ABC0". Only the digits are put in upper case, not the x.
QString THexEditor::OffsetText(qint64 offset) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
}

// A null device loads as empty content.
void THexEditor::LoadFromStream(QIODevice* device) { SetData(device ? device->readAll() : QByteArray()); }

// Starts afresh with the cursor on the first byte. Changed is not emitted, as it reports edits by
// the user only.
void THexEditor::SetData(const QByteArray& data) {
    m_data = data;
    m_changed.assign(size_t(m_data.size()), false);
    m_position = 0;
    m_lowNibble = false;
    m_modified = false;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void THexEditor::SaveToStream(QIODevice* device) const {
    qint64 done = 0;
    while (done < m_data.size()) {
        // A device may take fewer bytes than offered, so writing goes on from where it stopped.
        // One that takes none or fails ends the loop, which would otherwise never finish.
        const qint64 n = device->write(m_data.constData() + done, m_data.size() - done);
        if (n <= 0) break;
        done += n;
    }
}

void THexEditor::SetAllowInsertMode(bool value) {
    m_allowInsert = value;
    viewport()->update();
}

// The wish is kept even while inserting is not allowed; InsertMode() answers true only when both
// hold.
void THexEditor::SetInsertMode(bool value) {
    m_insertMode = value;
    viewport()->update();
}

void THexEditor::SetPosition(qint64 position, bool lowNibble) {
    // The upper limit is the size, not the last offset, so the end slot can be reached. There is
    // no byte there, hence no low digit either.
    m_position = std::clamp<qint64>(position, 0, m_data.size());
    m_lowNibble = lowNibble && m_position < m_data.size();
    EnsureVisible();
    viewport()->update();
}

bool THexEditor::IsChanged(qint64 offset) const {
    return offset >= 0 && offset < qint64(m_changed.size()) && m_changed[size_t(offset)];
}

int THexEditor::RowHeight() const { return fontMetrics().height(); }
int THexEditor::CharWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

void THexEditor::UpdateScrollBars() {
    // The extra row makes room for the end slot when the last row is full: 32 bytes give 3 rows.
    const qint64 rows = m_data.size() / kBytesPerRow + 1;
    // One row height is taken off for the ruler.
    const int visible = std::max(1, viewport()->height() / RowHeight() - 1);
    verticalScrollBar()->setRange(0, int(std::max<qint64>(0, rows - visible)));
    verticalScrollBar()->setPageStep(visible);
    const int width = (kTextStart + kBytesPerRow + 1) * CharWidth();
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void THexEditor::EnsureVisible() {
    const qint64 row = m_position / kBytesPerRow;
    const int first = verticalScrollBar()->value();
    const int visible = std::max(1, viewport()->height() / RowHeight() - 1);
    if (row < first) verticalScrollBar()->setValue(int(row));
    else if (row >= first + visible) verticalScrollBar()->setValue(int(row - visible + 1));
}

void THexEditor::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void THexEditor::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette pal = palette();
    p.fillRect(viewport()->rect(), pal.base());
    const int rh = RowHeight(), cw = CharWidth(), ascent = fontMetrics().ascent();
    const int dx = -horizontalScrollBar()->value();
    // The ruler
    p.fillRect(QRect(0, 0, viewport()->width(), rh), pal.button());
    p.setPen(pal.buttonText().color());
    for (int i = 0; i < kBytesPerRow; ++i)
        p.drawText(dx + HexColumn(i) * cw, ascent, QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper());
    const qint64 first = verticalScrollBar()->value();
    const int rows = viewport()->height() / rh + 1;
    const QColor changedColor(Qt::red);
    for (int r = 0; r < rows; ++r) {
        const qint64 row = first + r;
        const qint64 start = row * kBytesPerRow;
        // An empty row after a full last one is painted only while the cursor stands in it. Empty
        // content still shows its first row.
        if (start > m_data.size() || (start == m_data.size() && start != 0 && m_position != start)) break;
        const int y = (r + 1) * rh;
        p.setPen(pal.placeholderText().color());
        p.drawText(dx, y + ascent, OffsetText(start));
        for (int i = 0; i < kBytesPerRow; ++i) {
            const qint64 off = start + i;
            const bool cursor = off == m_position;
            if (off >= m_data.size()) {
                // The end slot has no digits to show, so the cursor there is a block two
                // characters wide.
                if (cursor) p.fillRect(QRect(dx + HexColumn(i) * cw, y, cw * 2, rh), pal.highlight());
                break;
            }
            const uchar b = uchar(m_data[off]);
            const QString hex = QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            if (cursor) {
                // The strong mark covers the digit that the next key replaces, the paler one the
                // same byte in the text column.
                p.fillRect(QRect(dx + (HexColumn(i) + (m_lowNibble ? 1 : 0)) * cw, y, cw, rh), pal.highlight());
                p.fillRect(QRect(dx + (kTextStart + i) * cw, y, cw, rh), pal.midlight());
            }
            p.setPen(IsChanged(off) ? changedColor : pal.text().color());
            p.drawText(dx + HexColumn(i) * cw, y + ascent, hex);
            // Only printable ASCII is shown as itself; every other byte becomes a dot, so each
            // byte keeps exactly one column.
            const QChar ch = (b >= 0x20 && b < 0x7F) ? QChar(char16_t(b)) : QLatin1Char('.');
            p.drawText(dx + (kTextStart + i) * cw, y + ascent, QString(ch));
        }
    }
}

void THexEditor::MarkChanged(qint64 offset) {
    if (offset >= 0 && offset < qint64(m_changed.size())) m_changed[size_t(offset)] = true;
    m_modified = true;
}

// Handles one hex digit, 0 to 15; a byte takes two calls, high digit first. Overwriting 3C with A
// and 5 gives AC, then A5, and only then does the cursor move on.
void THexEditor::TypeDigit(int digit) {
    // Only the high digit inserts. Typing A and 5 puts in A0, then takes the other branch and
    // completes it to A5, rather than inserting a second byte.
    if (InsertMode() && !m_lowNibble) {
        m_data.insert(m_position, char(digit << 4));
        m_changed.insert(m_changed.begin() + m_position, true);
        m_modified = true;
        m_lowNibble = true;
    } else {
        if (m_position >= m_data.size()) {
            // Where the size is fixed, a digit typed in the end slot does nothing and Changed is
            // not emitted.
            if (!m_allowInsert) return;
            // Typing past the end appends a byte
            m_data.append('\0');
            m_changed.push_back(true);
        }
        uchar b = uchar(m_data[m_position]);
        b = m_lowNibble ? uchar((b & 0xF0) | digit) : uchar((b & 0x0F) | (digit << 4));
        m_data[m_position] = char(b);
        MarkChanged(m_position);
        if (m_lowNibble) {
            ++m_position;
            m_lowNibble = false;
        } else {
            m_lowNibble = true;
        }
    }
    // The range has to grow before the cursor is brought into view, since a scroll bar cuts values
    // off at its maximum.
    UpdateScrollBars();
    EnsureVisible();
    viewport()->update();
    emit Changed();
}

void THexEditor::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const QString text = event->text();
    const qint64 size = m_data.size();
    auto move = [&](qint64 to) {
        SetPosition(to);
        event->accept();
    };
    switch (key) {
    case Qt::Key_Insert:
        if (m_allowInsert) SetInsertMode(!m_insertMode);
        event->accept();
        return;
    case Qt::Key_Left:
        // Left and Right step by digits, not bytes: from a low digit to the high one of the same
        // byte, from there to the low digit of the byte before.
        if (m_lowNibble) SetPosition(m_position);
        else if (m_position > 0) SetPosition(m_position - 1, true);
        event->accept();
        return;
    case Qt::Key_Right:
        if (!m_lowNibble && m_position < size) SetPosition(m_position, true);
        else move(m_position + 1);
        return;
    case Qt::Key_Up:
        move(m_position - kBytesPerRow);
        return;
    case Qt::Key_Down:
        move(m_position + kBytesPerRow);
        return;
    case Qt::Key_PageUp:
        move(m_position - qint64(kBytesPerRow) * verticalScrollBar()->pageStep());
        return;
    case Qt::Key_PageDown:
        move(m_position + qint64(kBytesPerRow) * verticalScrollBar()->pageStep());
        return;
    case Qt::Key_Home:
        move((event->modifiers() & Qt::ControlModifier) ? 0 : m_position - m_position % kBytesPerRow);
        return;
    case Qt::Key_End:
        // End stops at the row's last byte, or at the end slot in a short last row: at position
        // 17, a size of 32 gives 31 and a size of 20 gives 20.
        move((event->modifiers() & Qt::ControlModifier) ? size
                                                       : std::min(size, m_position - m_position % kBytesPerRow + kBytesPerRow - 1));
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Removing shifts all later bytes, so both keys work only in insert mode; otherwise they
        // are accepted without effect.
        if (InsertMode()) {
            // On a low digit Backspace removes the byte under the cursor, which takes back a
            // half-typed one; on a high digit it removes the byte before. At the very start this
            // gives -1, which the next test turns away.
            const qint64 at = key == Qt::Key_Backspace ? (m_lowNibble ? m_position : m_position - 1) : m_position;
            if (at >= 0 && at < size) {
                m_data.remove(at, 1);
                m_changed.erase(m_changed.begin() + at);
                m_modified = true;
                m_position = at;
                m_lowNibble = false;
                UpdateScrollBars();
                viewport()->update();
                emit Changed();
            }
        }
        event->accept();
        return;
    default:
        break;
    }
    if (text.size() == 1) {
        bool ok = false;
        const int digit = text.toInt(&ok, 16);
        if (ok) {
            TypeDigit(digit);
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void THexEditor::keyReleaseEvent(QKeyEvent* event) {
    QAbstractScrollArea::keyReleaseEvent(event);
    emit KeyReleased();
}

void THexEditor::mousePressEvent(QMouseEvent* event) {
    const int rh = RowHeight(), cw = CharWidth();
    // The ruler takes the first row height, so a click on it gives row -1 and is ignored.
    const int row = int(event->position().y()) / rh - 1;
    const int col = (int(event->position().x()) + horizontalScrollBar()->value()) / cw;
    if (row < 0) return;
    int byte = -1;
    bool low = false;
    for (int i = 0; i < kBytesPerRow; ++i) {
        if (col == HexColumn(i) || col == HexColumn(i) + 1) {
            byte = i;
            low = col == HexColumn(i) + 1;
        } else if (col == kTextStart + i) {
            // A click in the text column picks the byte with its high digit. Clicks in the gaps or
            // the offset column match nothing and leave the cursor alone.
            byte = i;
        }
    }
    if (byte < 0) return;
    // Clicks below or right of the last byte give an offset past the end, which SetPosition brings
    // back to the end slot.
    SetPosition((verticalScrollBar()->value() + row) * qint64(kBytesPerRow) + byte, low);
    setFocus();
}
