// The data of the printed schema reports of the family's modules: twelve just-in-time pipelines,
// registered by the user names the report templates read (the module's prefix and "_Relations",
// "_Domains", ...: "InterBase_Relations", "Firebird_Relations"),
// that answer each field of the current record from the objects being printed (PRINT_Items) or,
// for domains and relations, from the current schema's own lists. The relations pipeline is the
// master of its columns, triggers and indices; the procedures pipeline of its parameters. The
// current schema's domain and relation lists are read where they stand, never stored among the
// print items (which the printing frees after each print).
//
// The InterBase module's data is TdmodIBSchema (dmIBSchema.h), the Firebird module's
// TdmodFbSchemaPrint (dmFbSchemaPrint.h).
#pragma once

#include <memory>

#include <QtCore/QVariant>

#include "uKLR_Types.h"
#include "uSchemaReportData.h"

class IKLR_BaseInterface;
class TKLR_InterfaceList;

// What the modules' report data differ in
struct TIBFReportRules {
    // The pipelines' user names begin with it and "_"
    QString Prefix;
    // A procedure parameter's Description field answers the parameter's description (else none)
    bool ParameterDescriptions = true;
};

class TIBFSchemaReportData : public TSchemaReportData {
public:
    explicit TIBFSchemaReportData(const TIBFReportRules& rules);
    virtual ~TIBFSchemaReportData();
    TIBFSchemaReportData(const TIBFSchemaReportData&) = delete;
    TIBFSchemaReportData& operator=(const TIBFSchemaReportData&) = delete;

    TRegisteredReportPipeline ppDomains;
    TRegisteredReportPipeline ppRelations;
    TRegisteredReportPipeline ppRelationColumns;
    TRegisteredReportPipeline ppRelationTriggers;
    TRegisteredReportPipeline ppRelationIndices;
    TRegisteredReportPipeline ppTriggers;
    TRegisteredReportPipeline ppIndices;
    TRegisteredReportPipeline ppExceptions;
    TRegisteredReportPipeline ppGenerators;
    TRegisteredReportPipeline ppUDFs;
    TRegisteredReportPipeline ppProcedures;
    TRegisteredReportPipeline ppProcedureParameters;

    // The lists the pipelines read (the print items', or the current schema's)
    TKLR_InterfaceList* DomainList() const { return m_domains; }

private:
    void Declare();

    TIBFReportRules m_rules;
    TKLR_InterfaceList* m_domains = nullptr;
};
