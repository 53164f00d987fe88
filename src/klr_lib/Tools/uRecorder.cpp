/*
 * Keeps the statements handed to it as text lines per database session, in memory and, for
 * rtToFile, in a log file as well. The manager finds the recorder of a connection's session and
 * passes the call on; the recorder checks the options, masks passwords, adds the terminator and
 * stores the lines. The manager's mutex guards its lists and each recorder's mutex its own text
 * and file; the manager releases its own before it calls a recorder's locking methods.
 * CreateRecorder has to come before StartRecording, and statements are dropped while no recording
 * runs.
 */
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

const QString kRecorderCRLF = QStringLiteral("\r\n");

// A missing settings store and an unknown name both count as off; other exceptions pass on to the
// caller.
bool SettingOn(const char* name) {
    if (!SettingsAssigned()) return false;
    try {
        return Settings().SettingByName(QString::fromLatin1(name)).AsBoolean();
    } catch (const ETVSettingNotFound&) {
        return false;
    }
}

// Lines as a string list holds them: a line break at the very end starts no further line
QStringList RecorderSplitLines(const QString& text) {
    QString t = text;
    // The pairs go first: replacing single carriage returns before them would turn one "\r\n" into
    // two breaks and add an empty line. "A\r\nB\r\n" becomes "A\nB\n" and gives the two lines A
    // and B; an empty text gives none.
    t.replace(kRecorderCRLF, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// TStatementRecorder

TStatementRecorder::TStatementRecorder(TKLR_Session* session, TKLR_ConnectionType connectionType,
                                       IKLR_GUIDatabaseSession* databaseSession)
    : m_session(session), m_connectionType(connectionType), m_databaseSession(databaseSession), m_terminator(cTerm) {
    // Server types without a case here keep cTerm from the initialiser list. The breaks are part
    // of the terminator, so GO and the slash land on a line of their own, while the MySQL
    // semicolon stays at the end of the statement's last line.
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

// Without a database session or its options the result is empty, so the comparisons with "1" below
// come out as off.
QString TStatementRecorder::Option(const char* name) const {
    // The recorder's own session, not the current schema's: a worker thread or a second open
    // database must not read another database's options
    KStringList* options = m_databaseSession ? m_databaseSession->GetRegistrationOptions() : nullptr;
    return options ? options->Values(QString::fromLatin1(name)) : QString();
}

// The suffix Locked means that the caller already holds m_mutex. The mutex is not recursive, so
// these helpers must not call the public methods, which would lock it again. The settings are read
// afresh for each statement, so a change applies from the next one even during a recording.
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

// The count is the test for the first statement, so this must run before the statement's own lines
// are added. After ClearStatements the next statement gets the line again.
void TStatementRecorder::AddSetTermLocked() {
    if (m_statements.Count() == 0 && IsInterBase()) m_statements.Add(cSetTerm);
}

void TStatementRecorder::AddLinesLocked(const QString& text) {
    for (const QString& line : RecorderSplitLines(text)) m_statements.Add(line);
}

void TStatementRecorder::WriteLineLocked(const QString& text, bool timeStamp) {
    if (!m_file) return;
    QString out;
    if (timeStamp && !text.isEmpty() && Option("REGOPTION.LOG.INCLUDETIMESTAMP") == QLatin1String("1"))
        out += QStringLiteral("/*  ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QStringLiteral("  */") + kRecorderCRLF;
    out += text + kRecorderCRLF;
    m_file->write(out.toUtf8());
}

// The memory list is filled for both recording types; rtToFile adds the file. On SQL Server "DROP
// TABLE T" becomes "DROP TABLE T\r\nGO\r\n": the list gets the lines DROP TABLE T and GO and then
// an empty one, and the file gets the same, since WriteLineLocked puts one more line break after
// the text.
void TStatementRecorder::RecordStatement(const QString& text, TKLR_StatementType type) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!AllowedLocked(type)) return;
    // Masking comes before both stores, so neither the list nor the file receives the unmasked
    // text.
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
    // The test for an empty list also protects copy.last() below, which needs at least one
    // element.
    if (lines.Count() == 0 || !AllowedLocked(type)) return;
    QStringList copy;
    for (int i = 0; i < lines.Count(); ++i) copy << lines[i];
    if (addTerminator) copy.last() += m_terminator;
    // The lines are joined first so that masking and ReCommentStatement see the statement as a
    // whole, and are split again afterwards for the list and the file.
    QString text = MaskPasswordLiterals(copy.join(kRecorderCRLF), m_connectionType == ctMySQL);
    AddSetTermLocked();
    ReCommentStatement(text);
    const QStringList out = RecorderSplitLines(text);
    for (const QString& line : out) m_statements.Add(line);
    m_statements.Add(QString());
    if (m_recordingType == rtToFile && m_file) {
        // One time stamp per statement: the first line alone asks for it. If that line is empty,
        // WriteLineLocked leaves the stamp out.
        for (qsizetype i = 0; i < out.size(); ++i) WriteLineLocked(out[i], i == 0);
        WriteLineLocked(QString(), false);
        m_file->flush();
    }
}

void TStatementRecorder::StartRecording(TRecordingType type, const QString& fileName) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running recording has to end before the type is overwritten, because StopLocked looks at
    // m_recordingType to decide whether a file needs its end lines. The statements already in
    // memory are kept.
    if (m_recording) StopLocked();
    m_recordingType = type;
    m_fileName = fileName;
    if (type == rtToFile) {
        auto file = std::make_unique<QFile>(fileName);
        // Whether the file exists must be asked before open, which creates it. An existing log is
        // appended to, so earlier recordings in it survive.
        const bool exists = !fileName.isEmpty() && file->exists();
        const bool opened = !fileName.isEmpty() &&
                            file->open(exists ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly);
        if (!opened) {
            m_recording = false;
            throw ERecorderFileError(QStringLiteral("Error creating or opening recorder file \"%1\".").arg(fileName));
        }
        m_file = std::move(file);
        // Sets the new block off from what the file already holds; a newly created file starts
        // directly with the start line.
        if (exists) m_file->write(kRecorderCRLF.toUtf8());
        WriteLineLocked(QStringLiteral("/* ====  Start Log File  ==== */"), false);
        if (IsInterBase()) WriteLineLocked(cSetTerm, false);
        WriteLineLocked(QString(), false);
        m_file->flush();
    }
    // Set last, so that a file which fails to open leaves the recorder stopped.
    m_recording = true;
}

// Safe to repeat: the end lines are written while m_file is set, and the reset at the end clears
// it, so a second stop adds nothing. The type and the file name stay readable after the stop.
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

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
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

// Applies to statements recorded from now on; lines already stored keep the old terminator.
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
    // The timer is a child of the indicator, so moveToThread in the manager's Indicator() takes it
    // along.
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &TRecorderIndicator::Update);
}

// While recording, the value alternates 0, 1, 0, 1 with each tick; when it ends, the next tick
// brings it to 0. Changed is emitted on every tick, even if the value is the same as before.
void TRecorderIndicator::Update() {
    if (RecorderManager()->IndicatorOn())
        m_value ^= 1;
    else
        m_value &= ~3;
    emit Changed(m_value);
}

// Starting an active timer would restart its interval, so a further recording leaves the running
// blink alone.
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

// Searches from the newest recorder back, so the latest one wins if a session has several. The
// shared pointer keeps the recorder alive after the lock is released, even if DestroyRecorder
// removes it meanwhile.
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
    // A session with connections decides the server type; otherwise the connection's own type is
    // taken.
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
    // Declared outside the locked block, so the references are dropped after the manager's lock is
    // released. A recorder's destructor may write end lines and close a file, which should not
    // hold up other sessions.
    std::vector<std::shared_ptr<TStatementRecorder>> gone;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts down so that an erase does not shift the entries still to be visited.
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
        // The first caller may be a worker thread, and a QObject belongs to the thread that
        // creates it. The move makes the timer run in the application's event loop.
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
    // Called without the manager's lock, since Indicator() takes that same mutex itself.
    TRecorderIndicator* indicator = Indicator();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_watched.begin(), m_watched.end(), recorder) == m_watched.end()) m_watched.push_back(recorder);
    }
    // A QTimer can be started only from its own thread, so a worker queues the call to the
    // indicator's event loop.
    if (QThread::currentThread() == indicator->thread()) indicator->Start();
    else QMetaObject::invokeMethod(indicator, [indicator] { indicator->Start(); }, Qt::QueuedConnection);
}

// The recorder stays in m_watched and the timer keeps running; IndicatorOn asks for IsRecording,
// so the mark goes out by itself.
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

// One lookup serves the whole list, so its items go to the same recorder. The recorder's lock is
// taken per item, so statements from another thread can fall between them.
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
        // The list is copied so that the manager's lock is free while IsRecording waits for a
        // recorder's lock, which may be held during a file write.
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
