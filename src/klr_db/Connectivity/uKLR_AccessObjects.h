// The remaining access classes: stored-procedure runner, script executor and SQL monitor (the
// thread that lists the servers of a network is in uKLR_BrowseServerNamesThread.h). Libraries
// derive their own classes; operations a library does not implement raise EAbstractError.
#pragma once

#include <functional>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_Connection.h"
#include "uKLR_FieldTypes.h"
#include "uKLR_StringList.h"

class KDataSet;

class TKLR_StoredProcedure : public TKLR_AccessObject {
public:
    TKLR_StoredProcedure() = default;
    ~TKLR_StoredProcedure() override = default;

    // The defaults record the base links; libraries check the class, then call them
    virtual TKLR_Transaction* GetTransaction();
    virtual void SetTransaction(TKLR_Transaction* transaction);
    virtual TKLR_Connection* GetConnection();
    virtual void SetConnection(TKLR_Connection* connection);
    virtual bool GetPrepared();
    virtual QString GetProcedureName();
    virtual void SetProcedureName(const QString& name);
    // The same value under a second name
    virtual QString GetFuncName() { return GetProcedureName(); }
    virtual void SetFuncName(const QString& name) { SetProcedureName(name); }
    virtual QString GetParamAsStringByName(const QString& name);
    virtual void SetParamAsStringByName(const QString& name, const QString& value);
    virtual QVariant GetParamAsVariantByName(const QString& name);
    virtual void SetParamAsVariantByName(const QString& name, const QVariant& value);
    virtual QString GetParamAsString(int index);
    virtual void SetParamAsString(int index, const QString& value);
    virtual int32_t GetParamAsInteger(int index);
    virtual void SetParamAsInteger(int index, int32_t value);
    virtual double GetParamAsFloat(int index);
    virtual void SetParamAsFloat(int index, double value);
    virtual QVariant GetParamAsVariant(int index);
    virtual void SetParamAsVariant(int index, const QVariant& value);
    virtual int GetParamCount();
    virtual TFieldType GetParamDataType(int index);
    // 0 unknown, 1 input, 2 output, 3 input and output, 4 result
    virtual int GetParamDirection(int index);
    virtual bool GetHasResultset() { return false; }
    virtual KDataSet* GetDataSet();
    virtual void Execute();
    // Every parameter becomes NULL
    virtual void ClearParams();
    virtual void Unprepare();
    virtual void SetParamNull(int index);
    virtual QString GetParamName(int index);
};

class TKLR_Script;
using TScriptStatement = std::function<void(TKLR_Script* sender, QString& statement, bool& skip)>;
using TScriptError = std::function<void(TKLR_Script* sender, int errorCode, int sqlCode,
                                        const KStringList& messages, const KStringList& sql,
                                        bool& raiseException)>;

class TKLR_Script : public TKLR_AccessObject {
public:
    TKLR_Script() = default;
    ~TKLR_Script() override = default;

    TScriptStatement OnStatement;
    TScriptError OnError;

    // Call the handlers when assigned, with the script as sender. The error handler hears the
    // failed statement with its passwords masked (MaskPasswordLiterals, by MySQL's rules on a
    // MySQL connection), as every other place shows it; the messages come as the library passes
    // them, which masks the statement's passwords where the server's message quotes it.
    virtual void DoOnStatement(TKLR_Script* sender, QString& statement, bool& skip);
    virtual void DoOnError(TKLR_Script* sender, int errorCode, int sqlCode, const KStringList& messages,
                           const KStringList& sql, bool& raiseException);
    virtual void DoServerOutput(const QString& text);
    virtual void DoServerOutputMulti(const QString& prefix, const QString& text);
    virtual TKLR_Transaction* GetTransaction();
    virtual void SetTransaction(TKLR_Transaction* transaction);
    virtual TKLR_Connection* GetConnection();
    virtual void SetConnection(TKLR_Connection* connection);
    virtual KStringList& GetScript();
    virtual void SetScript(const KStringList& script);
    virtual void SetProperty(const QString& name, const QString& value) {}
    // Runs the statements in order: DoOnStatement before each, DoOnError on each failure
    virtual void Execute();

    bool GetServerOutputToConnection() const { return m_serverOutput; }
    void SetServerOutputToConnection(bool value) { m_serverOutput = value; }

private:
    bool m_serverOutput = false;
};

class TKLR_SQLMonitor;
using TSQLMonitorOutputItem = std::function<void(TKLR_SQLMonitor* sender, const QString& item)>;

// A library's monitor hooks into its own trace and calls DoOnStatement for every statement sent
class TKLR_SQLMonitor {
public:
    TKLR_SQLMonitor() = default;
    TKLR_SQLMonitor(const TKLR_SQLMonitor&) = delete;
    TKLR_SQLMonitor& operator=(const TKLR_SQLMonitor&) = delete;
    virtual ~TKLR_SQLMonitor() = default;

    TSQLMonitorOutputItem OnOutputItem;
    void DoOnStatement(const QString& text) {
        if (OnOutputItem) OnOutputItem(this, text);
    }
};
