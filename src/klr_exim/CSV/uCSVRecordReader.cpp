#include "uCSVRecordReader.h"

#include <QtCore/QIODevice>
#include <QtCore/QStringDecoder>

TCSVRecordReader::TCSVRecordReader(QIODevice* input, QChar delimiter, QChar quote)
    : m_input(input), m_delimiter(delimiter), m_quote(quote) {}

bool TCSVRecordReader::AtEnd() const { return !m_input || m_input->atEnd(); }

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
    QByteArray pendingBreak;  // the line break inside an open value, kept once another line follows
    for (;;) {
        if (m_input->atEnd()) {
            if (r.Lines == 0) break;
            r.Error = QStringLiteral("The quoted value that begins in line %1 has no closing quote.").arg(r.FirstLine);
            return r;
        }
        QByteArray line = m_input->readLine();
        if (!m_bomChecked) {
            m_bomChecked = true;
            if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
        }
        ++m_line;
        ++r.Lines;
        qsizetype end = line.size();
        if (end > 0 && line[end - 1] == '\n') {
            --end;
            if (end > 0 && line[end - 1] == '\r') --end;
        }
        const QByteArray body = line.left(end);
        const QString text = decoder(body);
        if (decoder.hasError()) badText = true;
        r.Raw += pendingBreak;
        r.Text += QString::fromLatin1(pendingBreak);
        r.Raw += body;
        r.Text += text;
        if (!badText) Scan(text);
        if (badText || m_state != TState::Quoted || end == line.size()) {
            // The record is closed, or this is the file's last line and has no line break
            if (!badText && m_state == TState::Quoted) {
                r.Error = QStringLiteral("The quoted value that begins in line %1 has no closing quote.").arg(r.FirstLine);
            }
            break;
        }
        // The line break belongs to the open value
        pendingBreak = line.mid(end);
    }
    if (badText) r.Error = QStringLiteral("Line %1 is not valid UTF-8 text.").arg(r.FirstLine);
    return r;
}
