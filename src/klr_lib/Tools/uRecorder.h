// The statement recorder: the statements that change a database, recorded per session into a
// list in memory or a log file, with the terminators of the session's server and optional time
// stamps; the manager of every session's recorder; the blinking indicator of the status bar.
//
// Recording runs on the SQL editor's worker threads as well as on the main thread: each
// recorder and the manager's list have a lock of their own. Password literals of user DDL are
// masked before anything is kept or written.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class QFile;
class QTimer;
class TKLR_Connection;
class TKLR_Session;
class TDDLList;
class IKLR_GUIDatabaseSession;

// The log file cannot be opened or created
KLR_EXCEPTION_CLASS(ERecorderFileError, Exception);

enum TRecordingType { rtRegular, rtToFile };

class TStatementRecorder {
public:
    // `session` may be nil; `connectionType` is the session's (or the connection's) type. The
    // options "REGOPTION.LOG.DDLCHANGES" and "REGOPTION.LOG.INCLUDETIMESTAMP" are read from the
    // registration options of `databaseSession`, the database session this recorder records
    // (held while the recorder lives); without one both are off.
    TStatementRecorder(TKLR_Session* session, TKLR_ConnectionType connectionType,
                       IKLR_GUIDatabaseSession* databaseSession = nullptr);
    // Stops a recording still running, so a log file gets its end lines and is closed
    ~TStatementRecorder();
    TStatementRecorder(const TStatementRecorder&) = delete;
    TStatementRecorder& operator=(const TStatementRecorder&) = delete;

    TKLR_Session* Session() const { return m_session; }
    TKLR_ConnectionType ConnectionType() const { return m_connectionType; }

    // ERecorderFileError "Error creating or opening recorder file "<name>"." when the file
    // cannot be opened or created; nothing is recording then
    void StartRecording(TRecordingType type, const QString& fileName);
    void StopRecording();
    bool IsRecording() const;

    bool RecordingAllowed(TKLR_StatementType type) const;
    void RecordStatement(const QString& text, TKLR_StatementType type);
    void RecordStatement(const KStringList& lines, TKLR_StatementType type, bool addTerminator);

    KStringList Statements() const;
    void ClearStatements();
    QString Terminator() const;
    void SetTerminator(const QString& text);
    TRecordingType RecordingType() const;
    QString FileName() const;

private:
    bool IsInterBase() const { return m_connectionType == ctInterBase || m_connectionType == ctFirebird; }
    bool AllowedLocked(TKLR_StatementType type) const;
    void AddSetTermLocked();
    void AddLinesLocked(const QString& text);
    void WriteLineLocked(const QString& text, bool timeStamp);
    void StopLocked();
    QString Option(const char* name) const;

    mutable std::mutex m_mutex;
    TKLR_Session* m_session;
    TKLR_ConnectionType m_connectionType;
    IPtr<IKLR_GUIDatabaseSession> m_databaseSession;
    KStringList m_statements;
    QString m_terminator;
    bool m_recording = false;
    TRecordingType m_recordingType = rtRegular;
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
};

// Blinks the status bar's mark on the main thread: every half second the value's bit 0 is
// inverted while a watched recorder records the session of the current connection; otherwise
// bits 0 and 1 are cleared. The status bar listens to Changed and repaints.
class TRecorderIndicator : public QObject {
    Q_OBJECT
public:
    TRecorderIndicator();
    int Value() const { return m_value; }
    // One update, as the timer runs it
    void Update();
    void Start();
    void Stop();
    bool IsActive() const;

signals:
    void Changed(int value);

private:
    QTimer* m_timer;
    int m_value = 0;
};

class TStatementRecorderManager {
public:
    TStatementRecorderManager();
    ~TStatementRecorderManager();
    TStatementRecorderManager(const TStatementRecorderManager&) = delete;
    TStatementRecorderManager& operator=(const TStatementRecorderManager&) = delete;

    // A recorder for the connection's session; the navigator passes the database session it
    // opened, whose registration options the recorder reads
    void CreateRecorder(TKLR_Connection* connection, IKLR_GUIDatabaseSession* databaseSession = nullptr);
    void DestroyRecorder(TKLR_Connection* connection);
    // Starts the indicator on the first recording; a file error stops the recorder again and
    // passes on
    void StartRecording(TKLR_Connection* connection, TRecordingType type, const QString& fileName);
    void StopRecording(TKLR_Connection* connection);
    bool IsRecording(TKLR_Connection* connection) const;
    // Records nothing (the statement type is unknown)
    void RecordStatement(TKLR_Connection* connection, const QString& text);
    void RecordStatement(TKLR_Connection* connection, const QString& text, TKLR_StatementType type);
    void RecordStatement(TKLR_Connection* connection, const KStringList& lines, TKLR_StatementType type,
                         bool addTerminator);
    // Each item's SQL as DDL, in order; nil records nothing
    void RecordStatement(TKLR_Connection* connection, const TDDLList* list);
    // A copy of the recorder's statements (empty without a recorder)
    KStringList StatementList(TKLR_Connection* connection) const;
    void SetTerminator(TKLR_Connection* connection, const QString& text);
    void ClearRecorder(TKLR_Connection* connection);

    // The status bar connects to its Changed signal; made on first use, on the main thread
    TRecorderIndicator* Indicator();
    // Whether a watched recorder records the session of the current connection
    bool IndicatorOn() const;
    int RecorderCount() const;

private:
    std::shared_ptr<TStatementRecorder> Find(TKLR_Connection* connection) const;

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<TStatementRecorder>> m_recorders;
    std::vector<std::shared_ptr<TStatementRecorder>> m_watched;
    TRecorderIndicator* m_indicator = nullptr;
};

// The program's manager
TStatementRecorderManager* RecorderManager();
