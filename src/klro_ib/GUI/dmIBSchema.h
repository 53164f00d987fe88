// The data of the printed InterBase schema reports: twelve just-in-time pipelines, registered
// by the user names the report templates read ("InterBase_Relations", "InterBase_Domains", ...),
// that answer each field of the current record from the objects being printed (PRINT_Items) or,
// for domains and relations, from the current schema's own lists. The relations pipeline is the
// master of its columns, triggers and indices; the procedures pipeline of its parameters.
#pragma once

#include <memory>

#include <QtCore/QVariant>

#include "uKLR_Types.h"
#include "uReportPipeline.h"

class IKLR_BaseInterface;
class TKLR_InterfaceList;

class TdmodIBSchema {
public:
    TdmodIBSchema();
    ~TdmodIBSchema();
    TdmodIBSchema(const TdmodIBSchema&) = delete;
    TdmodIBSchema& operator=(const TdmodIBSchema&) = delete;

    TRegisteredReportPipeline ppDomains{QStringLiteral("InterBase_Domains")};
    TRegisteredReportPipeline ppRelations{QStringLiteral("InterBase_Relations")};
    TRegisteredReportPipeline ppRelationColumns{QStringLiteral("InterBase_Relation_Columns")};
    TRegisteredReportPipeline ppRelationTriggers{QStringLiteral("InterBase_Relation_Triggers")};
    TRegisteredReportPipeline ppRelationIndices{QStringLiteral("InterBase_Relation_Indices")};
    TRegisteredReportPipeline ppTriggers{QStringLiteral("InterBase_Triggers")};
    TRegisteredReportPipeline ppIndices{QStringLiteral("InterBase_Indices")};
    TRegisteredReportPipeline ppExceptions{QStringLiteral("InterBase_Exceptions")};
    TRegisteredReportPipeline ppGenerators{QStringLiteral("InterBase_Generators")};
    TRegisteredReportPipeline ppUDFs{QStringLiteral("InterBase_UDFs")};
    TRegisteredReportPipeline ppProcedures{QStringLiteral("InterBase_Procedures")};
    TRegisteredReportPipeline ppProcedureParameters{QStringLiteral("InterBase_Procedure_Parameters")};

    // The lists the pipelines read (the print items', or the current schema's)
    TKLR_InterfaceList* DomainList() const { return m_domains; }
    TKLR_InterfaceList* RelationList() const { return m_relations; }

private:
    void Declare();
    IKLR_BaseInterface* Current(TReportPipeline& pipeline, TKLR_InterfaceList* list) const;
    IKLR_BaseInterface* CurrentRelation() const;
    IKLR_BaseInterface* CurrentProcedure() const;
    void Reopen(TReportPipeline& detail);

    TKLR_InterfaceList* m_domains = nullptr;
    TKLR_InterfaceList* m_relations = nullptr;
};

// The module's one instance, made when the module is initialised; nil before and after
TdmodIBSchema* dmodIBSchema();
void IB_CreateSchemaReportData();
void IB_FreeSchemaReportData();
