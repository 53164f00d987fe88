// Just-in-time data pipelines: the named data sources report templates read.
//
// A pipeline has a user name (the name templates use), typed fields, a record count that its
// open handler sets, a current record (counted from 0) and a field-value handler that answers
// the value of a field at the current record, or a null QVariant. Moving to another record
// fires the record-position handler, where a master pipeline refreshes its detail pipelines
// (closes and reopens them, so they recount for the new master record).
//
// Object modules create their pipelines when they load, register them by user name and
// unregister them before they unload; the report engine finds them by name (regardless of case)
// while it prepares a report. Main thread only. Qt Core only.
#pragma once

#include <functional>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QVariant>

enum TReportFieldKind { rfkText, rfkMemo, rfkBoolean };

struct TReportField {
    QString Name;
    TReportFieldKind Kind = rfkText;
    int Length = 0;  // text fields: length and display width; booleans 10
};

class TReportPipeline {
public:
    static constexpr int DeclaredRecordCount = 99999999;

    explicit TReportPipeline(const QString& userName);
    ~TReportPipeline();
    TReportPipeline(const TReportPipeline&) = delete;
    TReportPipeline& operator=(const TReportPipeline&) = delete;

    const QString& UserName() const { return m_userName; }
    const std::vector<TReportField>& Fields() const { return m_fields; }
    void AddField(const QString& name, TReportFieldKind kind, int length = 0);
    // Booleans are handed over as "True" and "False"
    void AddTextField(const QString& name, int length) { AddField(name, rfkText, length); }
    void AddMemoField(const QString& name) { AddField(name, rfkMemo); }
    void AddBooleanField(const QString& name) { AddField(name, rfkBoolean, 10); }

    // Handlers: open (sets the record count), field value (null for none), record position
    std::function<void(TReportPipeline*)> OnOpenDataSet;
    std::function<QVariant(const QString& fieldName)> OnGetFieldValue;
    std::function<void(TReportPipeline*)> OnRecordPositionChange;

    // Opening sets the declared count, moves to the initial index and runs the open handler
    void Open();
    void Close();
    bool Active() const { return m_active; }

    int RecordCount() const { return m_recordCount; }
    void SetRecordCount(int count) { m_recordCount = count < 0 ? 0 : count; }
    int InitialIndex = 0;
    int RecordIndex() const { return m_recordIndex; }
    // Moves to a record and fires the record-position handler
    void MoveTo(int index);

    // The field's value at the current record (null for an unknown field or without a handler)
    QVariant GetFieldValue(const QString& fieldName);
    // The same as a text (null gives "")
    QString GetFieldText(const QString& fieldName);

private:
    QString m_userName;
    std::vector<TReportField> m_fields;
    bool m_active = false;
    int m_recordCount = DeclaredRecordCount;
    int m_recordIndex = 0;
};

// The registry by user name (not owning). Registering a second pipeline of the same name
// replaces the first for lookups until it is unregistered.
void KLR_RegisterReportPipeline(TReportPipeline* pipeline);
void KLR_UnregisterReportPipeline(TReportPipeline* pipeline);
TReportPipeline* KLR_FindReportPipeline(const QString& userName);

// Registers on construction, unregisters on destruction: what a module holds per pipeline
class TRegisteredReportPipeline : public TReportPipeline {
public:
    explicit TRegisteredReportPipeline(const QString& userName) : TReportPipeline(userName) { KLR_RegisterReportPipeline(this); }
    ~TRegisteredReportPipeline() { KLR_UnregisterReportPipeline(this); }
};
