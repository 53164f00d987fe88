// What the object modules' report data share: the pipelines of a printed schema report read
// the objects being printed (PRINT_Items) and answer each field of the current record on
// request. The relations pipeline is a master: its list is the print list of relations or,
// when nothing was chosen, the current schema's relations; moving it closes and reopens its
// detail pipelines (the relation's columns, indices, triggers), which then count for the new
// relation. A routine pipeline is a master of its parameters, which close when it moves and
// reopen for the new routine.
//
// A module's data derives from TSchemaReportData, declares its pipelines from field tables and
// binds each one to its list with the binders below; it answers the values its server has.
// Values are texts; booleans are "True" and "False"; every value starts as null.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "uKLR_DBTypes.h"
#include "uReportPipeline.h"

class IKLR_BaseInterface;
class IKLR_Index;
class IKLR_Relation;
class IKLR_RoutineParameter;
class IKLR_Trigger;
class TKLR_InterfaceList;

// One field of a pipeline's field table, in position order
struct TReportFieldRow {
    const char* Name;
    TReportFieldKind Kind;
    int Length;
};

class TSchemaReportData {
public:
    TSchemaReportData() = default;
    virtual ~TSchemaReportData() = default;
    TSchemaReportData(const TSchemaReportData&) = delete;
    TSchemaReportData& operator=(const TSchemaReportData&) = delete;

    // The relations the relations master reads (the print list's, or the current schema's)
    TKLR_InterfaceList* RelationList() const { return m_relations; }

    // The field answers the objects of every module share
    static QVariant Bool(bool value);
    static QString Description(IKLR_BaseInterface* object);
    // The object's extracted DDL text, trimmed
    static QString DDL(IKLR_BaseInterface* object, TMetadataExtractOptions options = {});
    // "Name", "Description" and "DDL"; `known` tells whether the field was one of them
    static QVariant CommonValue(IKLR_BaseInterface* object, const QString& field, bool& known);
    // A trigger's "Timing" ("BEFORE"/"AFTER"), "Type" ("INSERT", else "UPDATE", else "DELETE"),
    // "Source", "Active" and "RelationName"
    static QVariant TriggerValue(IKLR_Trigger* trigger, const QString& field);
    // An index's "RelationName", "Unique", "Active", "FullText", "Sort" ("ASC"/"DESC") and
    // "ColumnList" (the column names joined with ", ")
    static QVariant IndexValue(IKLR_Index* index, const QString& field);
    // A routine parameter's fields: the routine's name under `routineField`, "Name",
    // "Datatype", "Characterset" ("NOT IMPLEMENTED") and "Type" as given
    static QVariant ParameterValue(IKLR_BaseInterface* routine, IKLR_RoutineParameter* param, const QString& field, const QString& type,
                                   const char* routineField = "ProcedureName");
    // "IN", "OUT", "IN/OUT" or "RESULT" by the parameter's type
    static QString ParameterType(IKLR_RoutineParameter* param);
    // "Name", "Description", "DDL" and the routine's source under its own field name
    static QVariant RoutineValue(IKLR_BaseInterface* routine, const QString& field, const char* sourceField, const QString& source);

protected:
    using TValue = std::function<QVariant(IKLR_BaseInterface* object, const QString& field)>;
    using TRelationList = std::function<TKLR_InterfaceList*(IKLR_Relation* relation)>;

    static void AddFields(TReportPipeline& pipeline, std::initializer_list<TReportFieldRow> fields);
    // The object at the pipeline's record in the list, or nil
    static IKLR_BaseInterface* Current(const TReportPipeline& pipeline, TKLR_InterfaceList* list);
    static TKLR_InterfaceList* PrintList(TKLR_ObjectType type);
    static int CountOf(TKLR_InterfaceList* list);

    // The relations master and its details
    void BindRelations(TReportPipeline& master, std::vector<TReportPipeline*> details, TValue value);
    void BindRelationDetail(TReportPipeline& detail, TRelationList list, TValue value);
    IKLR_BaseInterface* CurrentRelation() const;
    // A pipeline over the print list of a kind
    static void BindPrintList(TReportPipeline& pipeline, TKLR_ObjectType type, TValue value);
    // A pipeline over the print list of a kind that is the master of one detail, closed when the
    // master moves (the detail counts and answers for the master's current object)
    static void BindRoutines(TReportPipeline& master, TKLR_ObjectType type, TReportPipeline& detail, TValue value,
                             std::function<int(IKLR_BaseInterface* routine)> detailCount,
                             std::function<QVariant(IKLR_BaseInterface* routine, int index, const QString& field)> detailValue);

    // The stored functions of the print list, the masters of their parameters: the inputs, then
    // the result ("RESULT"); the source under "FuncSource" (trimmed where asked), the function's
    // name under `routineField`
    static void BindFunctions(TReportPipeline& master, TReportPipeline& parameters, const char* routineField, bool trimSource);

private:
    TReportPipeline* m_relationsMaster = nullptr;
    TKLR_InterfaceList* m_relations = nullptr;
};
