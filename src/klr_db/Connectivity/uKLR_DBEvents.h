// Connection and statement events with their listener interfaces, the database exception, and the
// display tables of the database layer.
#pragma once

#include <QtCore/QString>

#include "uKLR_Exceptions.h"
#include "uKLR_Interface.h"
#include "uKLR_StringList.h"
#include "uKLR_Types.h"

class TKLR_Connection;
class TKLR_Session;
class TKLR_Statement;

class IKLR_ConnectionEvent : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{D18AE89A-5DD0-423D-B8A2-2A41CEE67310}");
    virtual TKLR_Connection* GetSender() = 0;
    virtual TKLR_Session* GetSession() = 0;
    virtual TKLR_ConnectionEventType GetEventType() = 0;
    virtual QString GetEventText() = 0;
    virtual void* GetData() = 0;
};

class IKLR_ConnectionListener : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{0D45A0BA-89E8-49A4-B053-1B745760D430}");
    virtual void KLR_ConnectionEvent(IKLR_ConnectionEvent* event) = 0;
};

// One connection event, handed to every listener; freed with its last reference
class TKLR_ConnectionEvent : public virtual TInterfacedObject, public virtual IKLR_ConnectionEvent {
public:
    TKLR_ConnectionEvent(TKLR_Connection* sender, TKLR_Session* session, TKLR_ConnectionEventType type,
                         const QString& text, void* data)
        : m_sender(sender), m_session(session), m_type(type), m_text(text), m_data(data) {}
    TKLR_Connection* GetSender() override { return m_sender; }
    TKLR_Session* GetSession() override { return m_session; }
    TKLR_ConnectionEventType GetEventType() override { return m_type; }
    QString GetEventText() override { return m_text; }
    void* GetData() override { return m_data; }

private:
    TKLR_Connection* m_sender;
    TKLR_Session* m_session;
    TKLR_ConnectionEventType m_type;
    QString m_text;
    void* m_data;
};

class IKLR_StatementEvent : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{225DE71A-D456-4AE1-AB3F-7402CE95DFD9}");
    virtual TKLR_StatementEventType GetEventType() = 0;
    virtual TKLR_Statement* GetSender() = 0;
};

class IKLR_StatementListener : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{9E6971F2-FC36-4788-AF48-7560E0137577}");
    virtual void KLR_StatementEvent(IKLR_StatementEvent* event) = 0;
};

class TKLR_StatementEvent : public virtual TInterfacedObject, public virtual IKLR_StatementEvent {
public:
    TKLR_StatementEvent(TKLR_Statement* sender, TKLR_StatementEventType type) : m_sender(sender), m_type(type) {}
    TKLR_StatementEventType GetEventType() override { return m_type; }
    TKLR_Statement* GetSender() override { return m_sender; }

private:
    TKLR_Statement* m_sender;
    TKLR_StatementEventType m_type;
};

// Raised by libraries where the server reports several message lines; the message text is empty,
// the lines are read with GetMessageCount and GetMessage.
class EKLR_DatabaseException : public Exception {
public:
    EKLR_DatabaseException() = default;
    explicit EKLR_DatabaseException(const KStringList& messages) : m_messages(messages) {}
    int GetMessageCount() const { return m_messages.Count(); }
    QString GetMessage(int index) const { return m_messages.At(index); }
    const KStringList& Messages() const { return m_messages; }
    Exception* Clone() const override { return new EKLR_DatabaseException(*this); }
    [[noreturn]] void Raise() const override { throw *this; }

private:
    KStringList m_messages;
};

// Use of an access object whose connection or transaction was destroyed, or never bound
KLR_EXCEPTION_CLASS(EKLR_NotBoundError, Exception);

// Display names by connection type (part of setting names: never change them)
inline constexpr const char* SERVER_TYPE_STRINGS[KLR_CONNECTION_TYPE_COUNT] = {
    "ODBC",      "ASTA",  "Borland InterBase", "ADO",    "Firebird", "Microsoft SQL Server",
    "Mimer SQL", "MySQL", "Oracle Database",   "NexusDB"};

// The text shown for NULL values
extern const QString NULL_TEXT;

// A connection string with every password key (Password, PWD and the like) removed, for captions,
// identifiers and logs. Texts that are not key=value lists come back unchanged.
QString KLR_StripConnectionStringPasswords(const QString& text);
