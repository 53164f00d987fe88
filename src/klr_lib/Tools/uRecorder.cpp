#include "uRecorder.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include "tvSettings.h"
#include "uGeneral.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_DBSession.h"
#include "uKLR_DDLList.h"
#include "uKLR_Session.h"
#include "uSettings.h"

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kMask = QStringLiteral("********");

bool SettingOn(const char* name) {
    if (!SettingsAssigned()) return false;
    try {
        return Settings().SettingByName(QString::fromLatin1(name)).AsBoolean();
    } catch (const ETVSettingNotFound&) {
        return false;
    }
}

// Lines as a string list holds them: a line break at the very end starts no further line
QStringList SplitLines(const QString& text) {
    QString t = text;
    t.replace(kCRLF, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// ----- password masking -----------------------------------------------------------------------

struct Token {
    enum Kind { Word, String, Number, Symbol } kind;
    qsizetype start;
    qsizetype length;
    qsizetype quoteAt;  // String: position of the opening quote (after an N or X prefix)
    QChar quote;
};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#') ||
           c == QLatin1Char('@');
}

std::vector<Token> Scan(const QString& s, bool backslashEscapes) {
    std::vector<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto quoted = [&](qsizetype from, QChar q) {  // index after the closing quote
        qsizetype j = from + 1;
        while (j < n) {
            if (backslashEscapes && q == QLatin1Char('\'') && s[j] == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (s[j] == q) {
                if (j + 1 < n && s[j + 1] == q) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = quoted(i, c);
            tokens.push_back({Token::String, i, end - i, i, c});
            i = end;
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'') &&
                   (i == 0 || !IsWordChar(s[i - 1]))) {
            const qsizetype end = quoted(i + 1, s[i + 1]);
            tokens.push_back({Token::String, i, end - i, i + 1, s[i + 1]});
            i = end;
        } else if (c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = s.indexOf(close, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            tokens.push_back({Token::Word, i, stop - i, -1, QChar()});
            i = stop;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && IsWordChar(s[j])) ++j;
            tokens.push_back({Token::Number, i, j - i, -1, QChar()});
            i = j;
        } else if (IsWordChar(c)) {
            qsizetype j = i;
            while (j < n && IsWordChar(s[j])) ++j;
            tokens.push_back({Token::Word, i, j - i, -1, QChar()});
            i = j;
        } else {
            tokens.push_back({Token::Symbol, i, 1, -1, QChar()});
            ++i;
        }
    }
    return tokens;
}

}  // namespace

QString MaskPasswordLiterals(const QString& sql, bool backslashEscapes) {
    const std::vector<Token> t = Scan(sql, backslashEscapes);
    const size_t n = t.size();
    auto word = [&](size_t i, const char* w) {
        return i < n && t[i].kind == Token::Word &&
               QStringView(sql).mid(t[i].start, t[i].length).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto symbol = [&](size_t i, char c) { return i < n && t[i].kind == Token::Symbol && sql[t[i].start] == QLatin1Char(c); };
    std::vector<size_t> masked;  // token indexes
    auto mask = [&](size_t i) {
        if (i < n && std::find(masked.begin(), masked.end(), i) == masked.end()) masked.push_back(i);
    };
    auto literal = [&](size_t i) {
        return i < n && (t[i].kind == Token::String ||
                         (t[i].kind == Token::Number && sql.mid(t[i].start, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0));
    };
    // A statement starts here: the text's start, after ";" or a block keyword
    auto statementStart = [&](size_t i) {
        return i == 0 || symbol(i - 1, ';') || word(i - 1, "BEGIN") || word(i - 1, "THEN") || word(i - 1, "ELSE") ||
               word(i - 1, "DO");
    };
    // PASSWORD = ... is a password option after WITH or BY (CREATE LOGIN ... WITH PASSWORD =,
    // ENCRYPTION BY PASSWORD =), in a WITH option list (..., PASSWORD =) and in SET PASSWORD =;
    // elsewhere (UPDATE ... SET a = 1, password = '...', WHERE password = '...') it is a column
    auto passwordOption = [&](size_t i) {
        if (i == 0) return false;
        if (word(i - 1, "WITH") || word(i - 1, "BY")) return true;
        if (word(i - 1, "SET")) return statementStart(i - 1);
        if (!symbol(i - 1, ',')) return false;
        int depth = 0;
        for (size_t j = i - 1; j-- > 0;) {
            if (symbol(j, ')')) ++depth;
            else if (symbol(j, '(')) {
                if (depth == 0) return false;
                --depth;
            } else if (depth == 0) {
                if (word(j, "WITH")) return true;
                if (symbol(j, ';') || word(j, "SET") || word(j, "WHERE") || word(j, "VALUES") || word(j, "SELECT"))
                    return false;
            }
        }
        return false;
    };
    // System procedures that take passwords as arguments: the 0-based positions of those
    // arguments, and their parameter names when they are passed by name
    struct PasswordProcedure {
        const char* name;
        unsigned positions;  // bit k: the argument at position k
        const char* parameters[2];
    };
    static const PasswordProcedure kProcedures[] = {
        {"sp_addlogin", 1u << 1, {"@passwd", nullptr}},
        {"sp_password", 1u << 0 | 1u << 1, {"@old", "@new"}},
        {"sp_addapprole", 1u << 1, {"@password", nullptr}},
        {"sp_setapprole", 1u << 1, {"@password", nullptr}},
        {"sp_approlepassword", 1u << 1, {"@newpwd", nullptr}},
    };
    auto procedureAt = [&](size_t i) -> const PasswordProcedure* {
        if (i >= n || t[i].kind != Token::Word) return nullptr;
        const PasswordProcedure* found = nullptr;
        for (const PasswordProcedure& p : kProcedures)
            if (word(i, p.name)) found = &p;
        if (!found) return nullptr;
        // called, not merely named: EXEC [@rc =] [db.schema.]name, or a batch's first statement
        size_t k = i;
        while (k >= 1 && (symbol(k - 1, '.') || (symbol(k, '.') && t[k - 1].kind == Token::Word))) --k;
        if (k >= 2 && symbol(k - 1, '=') && t[k - 2].kind == Token::Word &&
            sql[t[k - 2].start] == QLatin1Char('@'))
            k -= 2;
        if (k >= 1 && (word(k - 1, "EXEC") || word(k - 1, "EXECUTE"))) return found;
        return k == i && (statementStart(i) || word(i - 1, "GO")) ? found : nullptr;
    };
    auto maskProcedureArguments = [&](size_t i, const PasswordProcedure& p) {
        size_t j = i + 1;
        for (int position = 0; j < n; ++position) {
            const bool named = t[j].kind == Token::Word && sql[t[j].start] == QLatin1Char('@') && symbol(j + 1, '=');
            bool secret = false;
            if (named) {
                for (const char* parameter : p.parameters) secret = secret || (parameter && word(j, parameter));
                j += 2;
            } else {
                secret = position < 32 && (p.positions >> position & 1u) != 0;
            }
            if (j >= n) break;
            if (secret && literal(j)) mask(j);
            if (!symbol(j + 1, ',')) break;
            j += 2;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (const PasswordProcedure* p = procedureAt(i)) {
            maskProcedureArguments(i, *p);
        } else if (word(i, "PASSWORD") || word(i, "OLD_PASSWORD")) {
            if (i > 0 && symbol(i - 1, '.')) continue;  // a qualified column
            size_t j = i + 1;
            if (literal(j)) {  // PASSWORD '...' (CREATE USER ... PASSWORD '...')
                mask(j);
            } else if (symbol(j, '(') && literal(j + 1)) {  // the function PASSWORD('...')
                mask(j + 1);
            } else if (symbol(j, '=')) {
                ++j;
                if (symbol(j, '(')) ++j;
                if (literal(j) && (word(i, "OLD_PASSWORD") || passwordOption(i))) mask(j);
            }
        } else if (word(i, "IDENTIFIED")) {
            size_t j = i + 1;
            if (word(j, "WITH")) j += 2;  // the authentication plug-in
            if (!word(j, "BY")) continue;
            ++j;
            if (word(j, "PASSWORD") || word(j, "VALUES")) ++j;  // a hash follows
            if (word(j, "RANDOM") && word(j + 1, "PASSWORD")) continue;  // no password in the text
            if (j < n && (t[j].kind == Token::String || t[j].kind == Token::Word)) mask(j);
            // Oracle: the old password after REPLACE
            if (word(j + 1, "REPLACE") && j + 2 < n && (t[j + 2].kind == Token::String || t[j + 2].kind == Token::Word))
                mask(j + 2);
        } else if (word(i, "SET") && word(i + 1, "PASSWORD") && statementStart(i) &&
                   !(i + 2 < n && t[i + 2].kind == Token::String)) {
            for (size_t j = i + 2; j < n && !symbol(j, ';'); ++j) {
                if (!symbol(j, '=')) continue;
                if (j + 1 < n && t[j + 1].kind == Token::String) mask(j + 1);
                break;
            }
        }
    }
    std::sort(masked.begin(), masked.end());
    QString out = sql;
    for (auto it = masked.rbegin(); it != masked.rend(); ++it) {
        const Token& k = t[*it];
        if (k.kind == Token::String) {
            const QString replacement = sql.mid(k.start, k.quoteAt - k.start) + k.quote + kMask + k.quote;
            out.replace(k.start, k.length, replacement);
        } else {
            out.replace(k.start, k.length, kMask);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// TStatementRecorder

TStatementRecorder::TStatementRecorder(TKLR_Session* session, TKLR_ConnectionType connectionType,
                                       IKLR_GUIDatabaseSession* databaseSession)
    : m_session(session), m_connectionType(connectionType), m_databaseSession(databaseSession), m_terminator(cTerm) {
    switch (connectionType) {
    case ctMSSQL: m_terminator = QStringLiteral("\r\nGO\r\n"); break;
    case ctMySQL: m_terminator = QStringLiteral(";\r\n"); break;
    case ctOracle: m_terminator = QStringLiteral("\r\n/\r\n"); break;
    default: break;
    }
}

TStatementRecorder::~TStatementRecorder() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording) StopLocked();
}

QString TStatementRecorder::Option(const char* name) const {
    // The recorder's own session, not the current schema's: a worker thread or a second open
    // database must not read another database's options
    KStringList* options = m_databaseSession ? m_databaseSession->GetRegistrationOptions() : nullptr;
    return options ? options->Values(QString::fromLatin1(name)) : QString();
}

bool TStatementRecorder::AllowedLocked(TKLR_StatementType type) const {
    if (!m_recording) return false;
    if (type == stUnknown || type == stDDL)
        return SettingOn("RecRecordDDL") || Option("REGOPTION.LOG.DDLCHANGES") == QLatin1String("1");
    if (type == stInsert || type == stUpdate || type == stDelete) return SettingOn("RecRecordDML");
    return false;
}

bool TStatementRecorder::RecordingAllowed(TKLR_StatementType type) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return AllowedLocked(type);
}

void TStatementRecorder::AddSetTermLocked() {
    if (m_statements.Count() == 0 && IsInterBase()) m_statements.Add(cSetTerm);
}

void TStatementRecorder::AddLinesLocked(const QString& text) {
    for (const QString& line : SplitLines(text)) m_statements.Add(line);
}

void TStatementRecorder::WriteLineLocked(const QString& text, bool timeStamp) {
    if (!m_file) return;
    QString out;
    if (timeStamp && !text.isEmpty() && Option("REGOPTION.LOG.INCLUDETIMESTAMP") == QLatin1String("1"))
        out += QStringLiteral("/*  ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("  */") + kCRLF;
    out += text + kCRLF;
    m_file->write(out.toUtf8());
}

void TStatementRecorder::RecordStatement(const QString& text, TKLR_StatementType type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!AllowedLocked(type)) return;
    QString sql = MaskPasswordLiterals(text, m_connectionType == ctMySQL);
    AddSetTermLocked();
    ReCommentStatement(sql);
    AddLinesLocked(sql + m_terminator);
    m_statements.Add(QString());
    if (m_recordingType == rtToFile && m_file) {
        WriteLineLocked(sql + m_terminator, true);
        m_file->flush();
    }
}

void TStatementRecorder::RecordStatement(const KStringList& lines, TKLR_StatementType type, bool addTerminator) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (lines.Count() == 0 || !AllowedLocked(type)) return;
    QStringList copy;
    for (int i = 0; i < lines.Count(); ++i) copy << lines[i];
    if (addTerminator) copy.last() += m_terminator;
    QString text = MaskPasswordLiterals(copy.join(kCRLF), m_connectionType == ctMySQL);
    AddSetTermLocked();
    ReCommentStatement(text);
    const QStringList out = SplitLines(text);
    for (const QString& line : out) m_statements.Add(line);
    m_statements.Add(QString());
    if (m_recordingType == rtToFile && m_file) {
        for (qsizetype i = 0; i < out.size(); ++i) WriteLineLocked(out[i], i == 0);
        WriteLineLocked(QString(), false);
        m_file->flush();
    }
}

void TStatementRecorder::StartRecording(TRecordingType type, const QString& fileName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording) StopLocked();
    m_recordingType = type;
    m_fileName = fileName;
    if (type == rtToFile) {
        auto file = std::make_unique<QFile>(fileName);
        const bool exists = !fileName.isEmpty() && file->exists();
        const bool opened = !fileName.isEmpty() &&
                            file->open(exists ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly);
        if (!opened) {
            m_recording = false;
            throw ERecorderFileError(QStringLiteral("Error creating or opening recorder file \"%1\".").arg(fileName));
        }
        m_file = std::move(file);
        if (exists) m_file->write(kCRLF.toUtf8());
        WriteLineLocked(QStringLiteral("/* ====  Start Log File  ==== */"), false);
        if (IsInterBase()) WriteLineLocked(cSetTerm, false);
        WriteLineLocked(QString(), false);
        m_file->flush();
    }
    m_recording = true;
}

void TStatementRecorder::StopLocked() {
    m_recording = false;
    if (m_recordingType == rtToFile && m_file) {
        WriteLineLocked(QString(), false);
        if (IsInterBase()) WriteLineLocked(cResetTerm, false);
        WriteLineLocked(QStringLiteral("/* ====  End Log File ==== */"), false);
        m_file->close();
        m_file.reset();
    }
}

void TStatementRecorder::StopRecording() {
    std::lock_guard<std::mutex> lock(m_mutex);
    StopLocked();
}

bool TStatementRecorder::IsRecording() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recording;
}

KStringList TStatementRecorder::Statements() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_statements;
}

void TStatementRecorder::ClearStatements() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statements.Clear();
}

QString TStatementRecorder::Terminator() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_terminator;
}

void TStatementRecorder::SetTerminator(const QString& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_terminator = text;
}

TRecordingType TStatementRecorder::RecordingType() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recordingType;
}

QString TStatementRecorder::FileName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fileName;
}

// ---------------------------------------------------------------------------------------------
// The indicator

TRecorderIndicator::TRecorderIndicator() : m_timer(new QTimer(this)) {
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TRecorderIndicator::Update);
}

void TRecorderIndicator::Update() {
    if (RecorderManager()->IndicatorOn()) m_value ^= 1;
    else m_value &= ~3;
    emit Changed(m_value);
}

void TRecorderIndicator::Start() {
    if (!m_timer->isActive()) m_timer->start();
}

void TRecorderIndicator::Stop() { m_timer->stop(); }

bool TRecorderIndicator::IsActive() const { return m_timer->isActive(); }

// ---------------------------------------------------------------------------------------------
// The manager

TStatementRecorderManager::TStatementRecorderManager() = default;

TStatementRecorderManager::~TStatementRecorderManager() {
    delete m_indicator;
    m_watched.clear();
    m_recorders.clear();
}

std::shared_ptr<TStatementRecorder> TStatementRecorderManager::Find(TKLR_Connection* connection) const {
    if (!connection) return nullptr;
    TKLR_Session* session = connection->GetSession();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_recorders.rbegin(); it != m_recorders.rend(); ++it)
        if ((*it)->Session() == session) return *it;
    return nullptr;
}

void TStatementRecorderManager::CreateRecorder(TKLR_Connection* connection, IKLR_GUIDatabaseSession* databaseSession) {
    if (!connection) return;
    TKLR_Session* session = connection->GetSession();
    const TKLR_ConnectionType type =
        session && session->GetConnectionCount() > 0 ? session->GetSessionType() : connection->GetConnectionType();
    auto recorder = std::make_shared<TStatementRecorder>(session, type, databaseSession);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recorders.push_back(std::move(recorder));
}

void TStatementRecorderManager::DestroyRecorder(TKLR_Connection* connection) {
    if (!connection) return;
    TKLR_Session* session = connection->GetSession();
    std::vector<std::shared_ptr<TStatementRecorder>> gone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto i = m_recorders.size(); i-- > 0;) {
            if (m_recorders[i]->Session() != session) continue;
            gone.push_back(m_recorders[i]);
            m_watched.erase(std::remove(m_watched.begin(), m_watched.end(), m_recorders[i]), m_watched.end());
            m_recorders.erase(m_recorders.begin() + qsizetype(i));
        }
    }
    // Freed here, or by the last thread still recording into one
}

TRecorderIndicator* TStatementRecorderManager::Indicator() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_indicator) {
        m_indicator = new TRecorderIndicator();
        if (QCoreApplication* app = QCoreApplication::instance()) m_indicator->moveToThread(app->thread());
    }
    return m_indicator;
}

void TStatementRecorderManager::StartRecording(TKLR_Connection* connection, TRecordingType type, const QString& fileName) {
    std::shared_ptr<TStatementRecorder> recorder = Find(connection);
    if (!recorder) return;
    try {
        recorder->StartRecording(type, fileName);
    } catch (const ERecorderFileError&) {
        recorder->StopRecording();
        throw;
    }
    TRecorderIndicator* indicator = Indicator();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_watched.begin(), m_watched.end(), recorder) == m_watched.end()) m_watched.push_back(recorder);
    }
    if (QThread::currentThread() == indicator->thread()) indicator->Start();
    else QMetaObject::invokeMethod(indicator, [indicator] { indicator->Start(); }, Qt::QueuedConnection);
}

void TStatementRecorderManager::StopRecording(TKLR_Connection* connection) {
    if (std::shared_ptr<TStatementRecorder> r = Find(connection))
        if (r->IsRecording()) r->StopRecording();
}

bool TStatementRecorderManager::IsRecording(TKLR_Connection* connection) const {
    std::shared_ptr<TStatementRecorder> r = Find(connection);
    return r && r->IsRecording();
}

void TStatementRecorderManager::RecordStatement(TKLR_Connection*, const QString&) {}

void TStatementRecorderManager::RecordStatement(TKLR_Connection* connection, const QString& text, TKLR_StatementType type) {
    if (std::shared_ptr<TStatementRecorder> r = Find(connection)) r->RecordStatement(text, type);
}

void TStatementRecorderManager::RecordStatement(TKLR_Connection* connection, const KStringList& lines,
                                                TKLR_StatementType type, bool addTerminator) {
    if (std::shared_ptr<TStatementRecorder> r = Find(connection)) r->RecordStatement(lines, type, addTerminator);
}

void TStatementRecorderManager::RecordStatement(TKLR_Connection* connection, const TDDLList* list) {
    if (!list) return;
    std::shared_ptr<TStatementRecorder> r = Find(connection);
    if (!r) return;
    for (int i = 0; i < list->Count(); ++i) r->RecordStatement(list->Get(i)->SQL, stDDL);
}

KStringList TStatementRecorderManager::StatementList(TKLR_Connection* connection) const {
    std::shared_ptr<TStatementRecorder> r = Find(connection);
    return r ? r->Statements() : KStringList();
}

void TStatementRecorderManager::SetTerminator(TKLR_Connection* connection, const QString& text) {
    if (std::shared_ptr<TStatementRecorder> r = Find(connection)) r->SetTerminator(text);
}

void TStatementRecorderManager::ClearRecorder(TKLR_Connection* connection) {
    if (std::shared_ptr<TStatementRecorder> r = Find(connection)) r->ClearStatements();
}

bool TStatementRecorderManager::IndicatorOn() const {
    TKLR_Connection* current = KLR_CurrentConnection();
    TKLR_Session* session = current ? current->GetSession() : nullptr;
    if (!session) return false;
    std::vector<std::shared_ptr<TStatementRecorder>> watched;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        watched = m_watched;
    }
    return std::any_of(watched.begin(), watched.end(),
                       [&](const auto& r) { return r->Session() == session && r->IsRecording(); });
}

int TStatementRecorderManager::RecorderCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_recorders.size());
}

namespace {
TStatementRecorderManager g_recorderManager;
}

TStatementRecorderManager* RecorderManager() { return &g_recorderManager; }
