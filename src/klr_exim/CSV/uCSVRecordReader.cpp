#include "uCSVRecordReader.h"

#include <algorithm>
#include <cstring>

#include <QtCore/QIODevice>
#include <QtCore/QStringDecoder>

TCSVRecordReader::TCSVRecordReader(QIODevice* input, QChar delimiter, QChar quote)
    : m_input(input), m_delimiter(delimiter), m_quote(quote) {}

namespace {

// Bytes asked of the device at a time
constexpr qsizetype kReadChunk = 256 * 1024;

}  // namespace

bool TCSVRecordReader::AtEnd() const { return !m_input || (m_at >= m_buffer.size() && m_input->atEnd()); }

QByteArrayView TCSVRecordReader::ReadLine() {
    qsizetype searched = m_at;
    for (;;) {
        const qsizetype left = m_buffer.size() - searched;
        if (left > 0) {
            const void* nl = std::memchr(m_buffer.constData() + searched, '\n', size_t(left));
            if (nl) {
                const qsizetype end = static_cast<const char*>(nl) - m_buffer.constData() + 1;
                const QByteArrayView line(m_buffer.constData() + m_at, end - m_at);
                m_at = end;
                return line;
            }
        }
        // No line break in what is buffered: the unread rest moves to the front and more is read
        if (m_at > 0) {
            m_buffer.remove(0, m_at);
            m_at = 0;
        }
        searched = m_buffer.size();
        m_buffer.resize(searched + kReadChunk);
        const qint64 got = m_input->read(m_buffer.data() + searched, kReadChunk);
        m_buffer.resize(searched + std::max<qsizetype>(0, qsizetype(got)));
        if (got <= 0) {
            // the file's last line, without a line break
            const QByteArrayView line(m_buffer.constData(), m_buffer.size());
            m_at = m_buffer.size();
            return line;
        }
    }
}

// Follows the grammar of TCSVStrings::SetCSVText through one piece of text, so the reader knows
// whether a quoted value is open at its end
void TCSVRecordReader::Scan(QStringView text) {
    for (QChar c : text) {
        const bool control = c.unicode() >= 1 && c.unicode() <= 31 && c != m_delimiter;
        switch (m_state) {
        case TState::ValueStart:
            if (control || c == m_delimiter) break;
            m_state = (!m_quote.isNull() && c == m_quote) ? TState::Quoted : TState::Bare;
            break;
        case TState::Bare:
            if (control || c == m_delimiter) m_state = TState::ValueStart;
            break;
        case TState::Quoted:
            if (c == m_quote) m_state = TState::QuoteSeen;
            break;
        case TState::QuoteSeen:
            if (c == m_quote) m_state = TState::Quoted;  // a doubled quote stands for one
            else if (control || c == m_delimiter) m_state = TState::ValueStart;
            else m_state = TState::Bare;
            break;
        }
    }
}

TCSVRecordReader::TRecord TCSVRecordReader::Next() {
    TRecord r;
    r.FirstLine = m_line;
    m_state = TState::ValueStart;
    // The file's own byte order mark is skipped above; any later one is text of the record
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    bool badText = false;
    int64_t badLine = 0;  // the line (from 1) whose bytes are not UTF-8
    QByteArray pendingBreak;  // the line break inside an open value, kept once another line follows
    for (;;) {
        if (AtEnd()) {
            if (r.Lines == 0) break;
            r.Error = QStringLiteral("The quoted value that begins in line %1 has no closing quote.").arg(r.FirstLine + 1);
            return r;
        }
        QByteArrayView line = ReadLine();
        if (!m_bomChecked) {
            m_bomChecked = true;
            if (line.startsWith("\xEF\xBB\xBF")) line = line.sliced(3);
        }
        ++m_line;
        ++r.Lines;
        qsizetype end = line.size();
        if (end > 0 && line[end - 1] == '\n') {
            --end;
            if (end > 0 && line[end - 1] == '\r') --end;
        }
        const QByteArrayView body = line.first(end);
        const QString text = decoder(body);
        if (decoder.hasError()) {
            badText = true;
            badLine = m_line;
        }
        if (!pendingBreak.isEmpty()) {
            r.Raw += pendingBreak;
            r.Text += QString::fromLatin1(pendingBreak);
        }
        r.Raw.append(body);
        if (r.Text.isEmpty()) r.Text = text;
        else r.Text += text;
        if (!badText) Scan(text);
        if (badText || m_state != TState::Quoted || end == line.size()) {
            // The record is closed, or this is the file's last line and has no line break
            if (!badText && m_state == TState::Quoted) {
                r.Error = QStringLiteral("The quoted value that begins in line %1 has no closing quote.").arg(r.FirstLine + 1);
            }
            break;
        }
        // The line break belongs to the open value
        pendingBreak = line.sliced(end).toByteArray();
    }
    if (badText) r.Error = QStringLiteral("Line %1 is not valid UTF-8 text.").arg(badLine);
    return r;
}
