/*
 * Answers a printed schema report's requests for record counts and field values from the interface
 * objects themselves, copying no rows beforehand. The binders install closures on the pipelines:
 * the open handler sets the record count from a list, and the field handler finds the object at
 * the record index and passes it to a value function. The closures hold references to the
 * pipelines, and the relation ones also hold this object, so both must outlive the callbacks. The
 * relations master has to open before its details, because its opening sets the list they count
 * through.
 */
#include "uSchemaReportData.h"

#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uPrinting.h"

QVariant TSchemaReportData::Bool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// An object that does not support IKLR_Describable gives an empty text, not an error.
QString TSchemaReportData::Description(IKLR_BaseInterface* object) {
    auto* d = Supports<IKLR_Describable>(object);
    return d ? d->GetDescription().trimmed() : QString();
}

QString TSchemaReportData::DDL(IKLR_BaseInterface* object, TMetadataExtractOptions options) {
    auto* x = Supports<IKLR_DDLExtractable>(object);
    TDDLList* list = x ? x->ExtractDDL(options) : nullptr;
    return list ? list->GetText().trimmed() : QString();
}

QVariant TSchemaReportData::CommonValue(IKLR_BaseInterface* object, const QString& field, bool& known) {
    // Set first and cleared only when no name matched, so a caller can tell an unknown field from
    // a known one with an empty value. "Description" on an object without one still leaves it
    // true.
    known = true;
    if (field == QLatin1String("Name")) return object->GetName();
    if (field == QLatin1String("Description")) return Description(object);
    if (field == QLatin1String("DDL")) return DDL(object);
    known = false;
    return QVariant();
}

QVariant TSchemaReportData::TriggerValue(IKLR_Trigger* t, const QString& field) {
    if (field == QLatin1String("Timing")) return t->GetFireTiming().Contains(tftBefore) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
    if (field == QLatin1String("Type")) {
        const TKLR_TriggerFireOperations ops = t->GetFireOperations();
        // The first match wins, so a trigger firing on both insert and delete prints "INSERT".
        return ops.Contains(tfoInsert) ? QStringLiteral("INSERT") : ops.Contains(tfoUpdate) ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
    }
    if (field == QLatin1String("Source")) return t->GetSource();
    if (field == QLatin1String("Active")) return Bool(t->GetActive());
    if (field == QLatin1String("RelationName")) return t->GetRelationName();
    return QVariant();
}

QVariant TSchemaReportData::IndexValue(IKLR_Index* i, const QString& field) {
    if (field == QLatin1String("RelationName")) return i->GetRelationName();
    if (field == QLatin1String("Active")) return Bool(i->GetActive());
    if (field == QLatin1String("Unique")) return Bool(i->GetUnique());
    if (field == QLatin1String("FullText")) return Bool(i->GetFullTextIndex());
    if (field == QLatin1String("Sort")) return i->GetSortOrder() == soAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    if (field == QLatin1String("ColumnList")) {
        const KStringList* names = i->GetColumnNames();
        // Columns A and B give "A, B"; a null list gives an empty text.
        return names ? names->Lines().join(QStringLiteral(", ")) : QString();
    }
    return QVariant();
}

QVariant TSchemaReportData::ParameterValue(IKLR_BaseInterface* routine, IKLR_RoutineParameter* param, const QString& field,
                                           const QString& type, const char* routineField) {
    // Comes before the routine's own name too, so a missing parameter leaves that field null as
    // well.
    if (!param) return QVariant();
    if (field == QLatin1String(routineField)) return routine->GetName();
    if (field == QLatin1String("Name")) return param->GetName();
    if (field == QLatin1String("Datatype")) return param->GetDatatypeStringFull();
    if (field == QLatin1String("Characterset")) return QStringLiteral("NOT IMPLEMENTED");
    if (field == QLatin1String("Type")) return type;
    return QVariant();
}

QString TSchemaReportData::ParameterType(IKLR_RoutineParameter* param) {
    // A null parameter counts as rptIn and reads "IN".
    switch (param ? param->GetParameterType() : rptIn) {
    case rptOut: return QStringLiteral("OUT");
    case rptInOut: return QStringLiteral("IN/OUT");
    case rptResult: return QStringLiteral("RESULT");
    default: return QStringLiteral("IN");
    }
}

QVariant TSchemaReportData::RoutineValue(IKLR_BaseInterface* routine, const QString& field, const char* sourceField, const QString& source) {
    // The source field's name varies by caller and is matched before the shared names. An
    // unmatched field falls through to CommonValue, whose null result is enough here, so `known`
    // is dropped.
    if (field == QLatin1String(sourceField)) return source;
    bool known = false;
    return CommonValue(routine, field, known);
}

// `routineField` is captured as a bare pointer, so the string must live as long as the pipelines;
// a literal does.
void TSchemaReportData::BindFunctions(TReportPipeline& master, TReportPipeline& parameters, const char* routineField, bool trimSource) {
    BindRoutines(
        master, otStoredFunction, parameters,
        [trimSource](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* f = Supports<IKLR_StoredFunction>(o);
            if (!f) return QVariant();
            const QString source = f->GetFunctionSource() ? f->GetFunctionSource()->Text() : QString();
            return RoutineValue(f, field, "FuncSource", trimSource ? source.trimmed() : source);
        },
        [](IKLR_BaseInterface* o) {
            auto* f = Supports<IKLR_StoredFunction>(o);
            // One record more than the inputs, for the result. A function with 2 inputs has 3
            // records: 0 and 1 are the inputs, 2 is the result. Without inputs, record 0 is the
            // result.
            return f ? f->GetInputCount() + 1 : 0;
        },
        [routineField](IKLR_BaseInterface* o, int index, const QString& field) -> QVariant {
            auto* f = Supports<IKLR_StoredFunction>(o);
            if (!f || index < 0) return QVariant();
            const bool input = index < f->GetInputCount();
            return ParameterValue(o, input ? f->GetInputParameter(index) : f->GetResult(), field,
                                  input ? QStringLiteral("IN") : QStringLiteral("RESULT"), routineField);
        });
}

void TSchemaReportData::AddFields(TReportPipeline& pipeline, std::initializer_list<TReportFieldRow> fields) {
    // A boolean field gets length 10 whatever its table row says, which is room for the texts
    // "True" and "False".
    for (const TReportFieldRow& f : fields) pipeline.AddField(QLatin1String(f.Name), f.Kind, f.Kind == rfkBoolean ? 10 : f.Length);
}

IKLR_BaseInterface* TSchemaReportData::Current(const TReportPipeline& pipeline, TKLR_InterfaceList* list) {
    // Covers a null list, an empty one and a position off either end. With 3 objects, records 0 to
    // 2 give an object, while -1 and 3 give null, which the field handlers turn into a null value.
    if (!list || pipeline.RecordIndex() < 0 || pipeline.RecordIndex() >= list->Count()) return nullptr;
    return list->Get(pipeline.RecordIndex());
}

TKLR_InterfaceList* TSchemaReportData::PrintList(TKLR_ObjectType type) { return PRINT_Items[type]; }

int TSchemaReportData::CountOf(TKLR_InterfaceList* list) { return list ? list->Count() : 0; }

IKLR_BaseInterface* TSchemaReportData::CurrentRelation() const {
    return m_relationsMaster ? Current(*m_relationsMaster, m_relations) : nullptr;
}

// Remembers a single master, so a second call on the same object would redirect CurrentRelation to
// the new pipeline.
void TSchemaReportData::BindRelations(TReportPipeline& master, std::vector<TReportPipeline*> details, TValue value) {
    m_relationsMaster = &master;
    master.OnOpenDataSet = [this](TReportPipeline* p) {
        // The current schema's list is read where it stands, never stored among the print items
        // (which the printing frees after each print)
        m_relations = PrintList(otRelation);
        // Only a null print list falls back to the schema. A list that exists but is empty is kept
        // and gives zero records.
        if (!m_relations)
            if (IKLR_Schema* schema = KLR_GetCurrentSchema()) m_relations = schema->GetRelations();
        // The list and the count must both be in place before the move, since a position change
        // reopens details that read them.
        p->SetRecordCount(CountOf(m_relations));
        p->MoveTo(0);
    };
    master.OnRecordPositionChange = [details](TReportPipeline*) {
        for (TReportPipeline* detail : details) {
            // Closing first makes the reopening count again for the relation now current.
            detail->Close();
            detail->Open();
        }
    };
    master.OnGetFieldValue = [this, value](const QString& field) -> QVariant {
        IKLR_BaseInterface* r = CurrentRelation();
        return r ? value(r, field) : QVariant();
    };
}

void TSchemaReportData::BindRelationDetail(TReportPipeline& detail, TRelationList list, TValue value) {
    // Evaluated again at each count and field request, so the details follow the master's position
    // without storing a relation.
    auto listOf = [this, list]() -> TKLR_InterfaceList* {
        // Without a list of relations the details are empty
        if (!m_relations) return nullptr;
        auto* r = Supports<IKLR_Relation>(CurrentRelation());
        return r ? list(r) : nullptr;
    };
    detail.OnOpenDataSet = [listOf](TReportPipeline* p) { p->SetRecordCount(CountOf(listOf())); };
    detail.OnGetFieldValue = [&detail, listOf, value](const QString& field) -> QVariant {
        IKLR_BaseInterface* o = Current(detail, listOf());
        return o ? value(o, field) : QVariant();
    };
}

// The closures keep the kind, not the list, so the print list is looked up afresh at each request.
// There is no fallback to the schema here: a null list means zero records.
void TSchemaReportData::BindPrintList(TReportPipeline& pipeline, TKLR_ObjectType type, TValue value) {
    pipeline.OnOpenDataSet = [type](TReportPipeline* p) {
        p->SetRecordCount(CountOf(PrintList(type)));
        p->MoveTo(0);
    };
    pipeline.OnGetFieldValue = [&pipeline, type, value](const QString& field) -> QVariant {
        IKLR_BaseInterface* o = Current(pipeline, PrintList(type));
        return o ? value(o, field) : QVariant();
    };
}

void TSchemaReportData::BindRoutines(TReportPipeline& master, TKLR_ObjectType type, TReportPipeline& detail, TValue value,
                                     std::function<int(IKLR_BaseInterface*)> detailCount,
                                     std::function<QVariant(IKLR_BaseInterface*, int, const QString&)> detailValue) {
    BindPrintList(master, type, std::move(value));
    // Unlike the relations master, this one only closes its detail; the next opening counts for
    // the new routine.
    master.OnRecordPositionChange = [&detail](TReportPipeline*) { detail.Close(); };
    auto routine = [&master, type] { return Current(master, PrintList(type)); };
    detail.OnOpenDataSet = [routine, detailCount](TReportPipeline* p) {
        IKLR_BaseInterface* r = routine();
        p->SetRecordCount(r ? detailCount(r) : 0);
    };
    detail.OnGetFieldValue = [&detail, routine, detailValue](const QString& field) -> QVariant {
        IKLR_BaseInterface* r = routine();
        // The index is passed on unchecked, so `detailValue` must cope with one outside the
        // records, as BindFunctions does for negative ones.
        return r ? detailValue(r, detail.RecordIndex(), field) : QVariant();
    };
}
