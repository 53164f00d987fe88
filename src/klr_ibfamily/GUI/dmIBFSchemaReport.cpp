#include "dmIBFSchemaReport.h"

#include "uIBFDomain.h"
#include "uIBFField.h"
#include "uIBFTrigger.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_DDLList.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uPrinting.h"

namespace {

QVariant Bool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

TKLR_InterfaceList* Items(TKLR_ObjectType type) { return PRINT_Items[type]; }

int CountOf(TKLR_InterfaceList* list) { return list ? list->Count() : 0; }

QString Description(IKLR_BaseInterface* o) {
    auto* d = Supports<IKLR_Describable>(o);
    return d ? d->GetDescription().trimmed() : QString();
}

QString DDL(IKLR_BaseInterface* o, TMetadataExtractOptions options = {}) {
    auto* x = Supports<IKLR_DDLExtractable>(o);
    TDDLList* list = x ? x->ExtractDDL(options) : nullptr;
    return list ? list->GetText().trimmed() : QString();
}

// "BEFORE"/"AFTER", "INSERT"/"UPDATE"/"DELETE" and the position of a trigger
QVariant TriggerValue(IKLR_Trigger* t, const QString& field) {
    if (field == QLatin1String("Timing")) return t->GetFireTiming().Contains(tftBefore) ? QStringLiteral("BEFORE") : QStringLiteral("AFTER");
    if (field == QLatin1String("Type")) {
        const TKLR_TriggerFireOperations ops = t->GetFireOperations();
        return ops.Contains(tfoInsert) ? QStringLiteral("INSERT") : ops.Contains(tfoUpdate) ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
    }
    if (field == QLatin1String("Position")) {
        auto* ib = Supports<TIBFTriggerMethods>(t);
        return ib ? QString::number(unsigned(ib->GetPosition())) : QString();
    }
    if (field == QLatin1String("Source")) return t->GetSource();
    if (field == QLatin1String("Active")) return Bool(t->GetActive());
    return QVariant();
}

QVariant IndexValue(IKLR_Index* i, const QString& field) {
    if (field == QLatin1String("Active")) return Bool(i->GetActive());
    if (field == QLatin1String("Unique")) return Bool(i->GetUnique());
    if (field == QLatin1String("Sort")) return i->GetSortOrder() == soAscending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    if (field == QLatin1String("ColumnList")) {
        const KStringList* names = i->GetColumnNames();
        return names ? names->Lines().join(QStringLiteral(", ")) : QString();
    }
    return QVariant();
}

// The fields every object pipeline shares
QVariant CommonValue(IKLR_BaseInterface* o, const QString& field, bool& known) {
    known = true;
    if (field == QLatin1String("Name")) return o->GetName();
    if (field == QLatin1String("Description")) return Description(o);
    if (field == QLatin1String("DDL")) return DDL(o);
    known = false;
    return QVariant();
}

}  // namespace

TIBFSchemaReportData::TIBFSchemaReportData(const TIBFReportRules& rules)
    : ppDomains(rules.Prefix + QStringLiteral("_Domains")),
      ppRelations(rules.Prefix + QStringLiteral("_Relations")),
      ppRelationColumns(rules.Prefix + QStringLiteral("_Relation_Columns")),
      ppRelationTriggers(rules.Prefix + QStringLiteral("_Relation_Triggers")),
      ppRelationIndices(rules.Prefix + QStringLiteral("_Relation_Indices")),
      ppTriggers(rules.Prefix + QStringLiteral("_Triggers")),
      ppIndices(rules.Prefix + QStringLiteral("_Indices")),
      ppExceptions(rules.Prefix + QStringLiteral("_Exceptions")),
      ppGenerators(rules.Prefix + QStringLiteral("_Generators")),
      ppUDFs(rules.Prefix + QStringLiteral("_UDFs")),
      ppProcedures(rules.Prefix + QStringLiteral("_Procedures")),
      ppProcedureParameters(rules.Prefix + QStringLiteral("_Procedure_Parameters")),
      m_rules(rules) {
    Declare();
}

TIBFSchemaReportData::~TIBFSchemaReportData() = default;

IKLR_BaseInterface* TIBFSchemaReportData::Current(TReportPipeline& pipeline, TKLR_InterfaceList* list) const {
    if (!list || pipeline.RecordIndex() < 0 || pipeline.RecordIndex() >= list->Count()) return nullptr;
    return list->Get(pipeline.RecordIndex());
}

IKLR_BaseInterface* TIBFSchemaReportData::CurrentRelation() const {
    return const_cast<TIBFSchemaReportData*>(this)->Current(const_cast<TIBFSchemaReportData*>(this)->ppRelations, m_relations);
}

IKLR_BaseInterface* TIBFSchemaReportData::CurrentProcedure() const {
    return const_cast<TIBFSchemaReportData*>(this)->Current(const_cast<TIBFSchemaReportData*>(this)->ppProcedures, Items(otStoredProcedure));
}

void TIBFSchemaReportData::Reopen(TReportPipeline& detail) {
    detail.Close();
    detail.Open();
}

void TIBFSchemaReportData::Declare() {
    // Domains
    ppDomains.AddTextField(QStringLiteral("Name"), 67);
    ppDomains.AddTextField(QStringLiteral("Datatype"), 100);
    ppDomains.AddTextField(QStringLiteral("Characterset"), 100);
    ppDomains.AddTextField(QStringLiteral("Collation"), 100);
    ppDomains.AddMemoField(QStringLiteral("CheckConstraint"));
    ppDomains.AddTextField(QStringLiteral("Default"), 256);
    ppDomains.AddBooleanField(QStringLiteral("NotNull"));
    ppDomains.AddMemoField(QStringLiteral("Description"));
    ppDomains.AddMemoField(QStringLiteral("DDL"));
    ppDomains.OnOpenDataSet = [this](TReportPipeline* p) {
        m_domains = Items(otDomain);
        if (!m_domains)
            if (IKLR_Schema* schema = KLR_GetCurrentSchema()) m_domains = schema->GetDomains();
        p->SetRecordCount(CountOf(m_domains));
        p->MoveTo(0);
    };
    ppDomains.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* d = Supports<IKLR_Domain>(Current(ppDomains, m_domains));
        if (!d) return QVariant();
        bool known = false;
        QVariant v = CommonValue(d, field, known);
        if (known) return v;
        if (field == QLatin1String("Datatype")) {
            QString text = d->GetDataTypeStringFull();
            if (auto* ib = Supports<TIBFDomainMethods>(d); ib && d->GetIsCharacterType()) {
                if (!ib->GetCharacterSet().isEmpty()) text += QStringLiteral(", ") + ib->GetCharacterSet();
                if (!ib->GetCollation().isEmpty()) text += QStringLiteral(", ") + ib->GetCollation();
            }
            return text;
        }
        if (field == QLatin1String("Default")) return d->GetDefaultValue();
        if (field == QLatin1String("CheckConstraint")) return d->GetCheckConstraint().trimmed();
        if (field == QLatin1String("NotNull")) return Bool(d->GetNotNULL());
        return QVariant();
    };

    // Relations and their columns, triggers and indices
    ppRelations.AddTextField(QStringLiteral("Name"), 10);
    ppRelations.AddMemoField(QStringLiteral("Description"));
    ppRelations.AddMemoField(QStringLiteral("DDL"));
    ppRelations.AddMemoField(QStringLiteral("ViewSource"));
    ppRelations.OnOpenDataSet = [this](TReportPipeline* p) {
        m_relations = Items(otRelation);
        if (!m_relations)
            if (IKLR_Schema* schema = KLR_GetCurrentSchema()) m_relations = schema->GetRelations();
        p->SetRecordCount(CountOf(m_relations));
        p->MoveTo(0);
    };
    ppRelations.OnRecordPositionChange = [this](TReportPipeline*) {
        Reopen(ppRelationColumns);
        Reopen(ppRelationTriggers);
        Reopen(ppRelationIndices);
    };
    ppRelations.OnGetFieldValue = [this](const QString& field) -> QVariant {
        IKLR_BaseInterface* r = CurrentRelation();
        if (!r) return QVariant();
        bool known = false;
        QVariant v = CommonValue(r, field, known);
        if (known) return v;
        if (field == QLatin1String("ViewSource")) {
            auto* view = Supports<IKLR_View>(r);
            return view && view->GetViewSource() ? view->GetViewSource()->Text().trimmed() : QVariant();
        }
        return QVariant();
    };
    auto relationList = [this](auto get) -> TKLR_InterfaceList* {
        auto* r = Supports<IKLR_Relation>(CurrentRelation());
        return r ? get(r) : nullptr;
    };
    auto columns = [relationList] { return relationList([](IKLR_Relation* r) { return r->GetColumns(); }); };
    auto triggers = [relationList] { return relationList([](IKLR_Relation* r) { return r->GetTriggers(); }); };
    auto indices = [relationList] {
        return relationList([](IKLR_Relation* r) -> TKLR_InterfaceList* {
            auto* t = Supports<IKLR_Table>(r);
            return t ? t->GetIndices() : nullptr;
        });
    };

    ppRelationColumns.AddTextField(QStringLiteral("RelationName"), 10);
    ppRelationColumns.AddTextField(QStringLiteral("Name"), 67);
    ppRelationColumns.AddTextField(QStringLiteral("Datatype"), 100);
    ppRelationColumns.AddTextField(QStringLiteral("Characterset"), 100);
    ppRelationColumns.AddTextField(QStringLiteral("Collation"), 100);
    ppRelationColumns.AddTextField(QStringLiteral("Default"), 256);
    ppRelationColumns.AddBooleanField(QStringLiteral("NotNull"));
    ppRelationColumns.AddMemoField(QStringLiteral("Description"));
    ppRelationColumns.AddTextField(QStringLiteral("ComputedBy"), 256);
    ppRelationColumns.AddTextField(QStringLiteral("Domain"), 67);
    ppRelationColumns.AddBooleanField(QStringLiteral("IsPrimaryKeyColumn"));
    ppRelationColumns.OnOpenDataSet = [columns](TReportPipeline* p) { p->SetRecordCount(CountOf(columns())); };
    ppRelationColumns.OnGetFieldValue = [this, columns](const QString& field) -> QVariant {
        auto* c = Supports<IKLR_Column>(Current(ppRelationColumns, columns()));
        if (!c) return QVariant();
        if (field == QLatin1String("Name")) return c->GetName();
        if (field == QLatin1String("RelationName")) return c->GetRelation() ? c->GetRelation()->GetName() : QString();
        if (field == QLatin1String("Description")) return Description(c);
        if (field == QLatin1String("Datatype")) return c->GetDatatypeStringFull();
        auto* ib = Supports<TIBFColumnMethods>(c);
        if (field == QLatin1String("Characterset")) return ib ? ib->GetCharacterSet() : QString();
        if (field == QLatin1String("Collation")) return ib ? ib->GetCollation() : QString();
        if (field == QLatin1String("Default")) return c->GetDefaultValue();
        if (field == QLatin1String("NotNull")) return Bool(c->GetNotNULL());
        if (field == QLatin1String("ComputedBy")) return c->GetComputedBy();
        if (field == QLatin1String("Domain")) {
            const QString domain = c->GetDomainName();
            return domain.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) ? QString() : domain;
        }
        if (field == QLatin1String("IsPrimaryKeyColumn")) return Bool(c->GetPrimaryKey());
        return QVariant();
    };

    auto declareTrigger = [](TReportPipeline& p, bool ofRelation) {
        p.AddTextField(ofRelation ? QStringLiteral("RelationName") : QStringLiteral("Name"), 10);
        p.AddTextField(ofRelation ? QStringLiteral("Name") : QStringLiteral("RelationName"), 67);
        p.AddTextField(QStringLiteral("Timing"), 10);
        p.AddTextField(QStringLiteral("Type"), 10);
        p.AddTextField(QStringLiteral("Position"), 10);
        p.AddMemoField(QStringLiteral("Description"));
        p.AddMemoField(QStringLiteral("Source"));
        p.AddMemoField(QStringLiteral("DDL"));
        if (!ofRelation) p.AddBooleanField(QStringLiteral("Active"));
    };
    auto triggerValue = [](IKLR_BaseInterface* o, const QString& field, bool withActive) -> QVariant {
        auto* t = Supports<IKLR_Trigger>(o);
        if (!t) return QVariant();
        bool known = false;
        QVariant v = CommonValue(t, field, known);
        if (known) return v;
        if (field == QLatin1String("RelationName")) return t->GetRelationName();
        if (field == QLatin1String("Active") && !withActive) return QVariant();
        return TriggerValue(t, field);
    };
    declareTrigger(ppRelationTriggers, true);
    ppRelationTriggers.OnOpenDataSet = [triggers](TReportPipeline* p) { p->SetRecordCount(CountOf(triggers())); };
    ppRelationTriggers.OnGetFieldValue = [this, triggers, triggerValue](const QString& field) {
        return triggerValue(Current(ppRelationTriggers, triggers()), field, false);
    };
    declareTrigger(ppTriggers, false);
    ppTriggers.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otTrigger)));
        p->MoveTo(0);
    };
    ppTriggers.OnGetFieldValue = [this, triggerValue](const QString& field) {
        return triggerValue(Current(ppTriggers, Items(otTrigger)), field, true);
    };

    auto declareIndex = [](TReportPipeline& p, bool ofRelation) {
        p.AddTextField(ofRelation ? QStringLiteral("RelationName") : QStringLiteral("Name"), 10);
        p.AddTextField(ofRelation ? QStringLiteral("Name") : QStringLiteral("RelationName"), 67);
        p.AddMemoField(QStringLiteral("Description"));
        p.AddMemoField(QStringLiteral("DDL"));
        p.AddTextField(QStringLiteral("ColumnList"), 1024);
        p.AddBooleanField(QStringLiteral("Unique"));
        p.AddBooleanField(QStringLiteral("Active"));
        p.AddTextField(QStringLiteral("Sort"), 10);
    };
    auto indexValue = [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* i = Supports<IKLR_Index>(o);
        if (!i) return QVariant();
        bool known = false;
        QVariant v = CommonValue(i, field, known);
        if (known) return v;
        if (field == QLatin1String("RelationName")) return i->GetRelationName();
        return IndexValue(i, field);
    };
    declareIndex(ppRelationIndices, true);
    ppRelationIndices.OnOpenDataSet = [indices](TReportPipeline* p) { p->SetRecordCount(CountOf(indices())); };
    ppRelationIndices.OnGetFieldValue = [this, indices, indexValue](const QString& field) {
        return indexValue(Current(ppRelationIndices, indices()), field);
    };
    declareIndex(ppIndices, false);
    ppIndices.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otIndex)));
        p->MoveTo(0);
    };
    ppIndices.OnGetFieldValue = [this, indexValue](const QString& field) { return indexValue(Current(ppIndices, Items(otIndex)), field); };

    // Exceptions, generators, external functions
    ppExceptions.AddTextField(QStringLiteral("Name"), 10);
    ppExceptions.AddMemoField(QStringLiteral("Description"));
    ppExceptions.AddMemoField(QStringLiteral("DDL"));
    ppExceptions.AddTextField(QStringLiteral("ExceptionText"), 78);
    ppExceptions.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otException)));
        p->MoveTo(0);
    };
    ppExceptions.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* e = Supports<IKLR_Exception>(Current(ppExceptions, Items(otException)));
        if (!e) return QVariant();
        if (field == QLatin1String("DDL")) return e->GetCreateSQL();
        if (field == QLatin1String("ExceptionText")) return u'"' + e->GetMessage() + u'"';
        bool known = false;
        return CommonValue(e, field, known);
    };
    ppGenerators.AddTextField(QStringLiteral("Name"), 10);
    ppGenerators.AddMemoField(QStringLiteral("DDL"));
    ppGenerators.AddTextField(QStringLiteral("CurrentValue"), 10);
    ppGenerators.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otSequence)));
        p->MoveTo(0);
    };
    ppGenerators.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* g = Supports<IKLR_Sequence>(Current(ppGenerators, Items(otSequence)));
        if (!g) return QVariant();
        if (field == QLatin1String("Name")) return g->GetName();
        if (field == QLatin1String("DDL")) return DDL(g, {meoSetGenerator, meoScript});
        if (field == QLatin1String("CurrentValue")) return QString::number(qint64(g->GetCurrentValue()));
        return QVariant();
    };
    ppUDFs.AddTextField(QStringLiteral("Name"), 10);
    ppUDFs.AddMemoField(QStringLiteral("DDL"));
    ppUDFs.AddTextField(QStringLiteral("ParamDefinition"), 256);
    ppUDFs.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otExternalFunction)));
        p->MoveTo(0);
    };
    ppUDFs.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* f = Supports<IKLR_ExternalFunction>(Current(ppUDFs, Items(otExternalFunction)));
        if (!f) return QVariant();
        if (field == QLatin1String("Name")) return f->GetName();
        if (field == QLatin1String("DDL")) return DDL(f);
        if (field == QLatin1String("ParamDefinition")) return f->GetFunctionDef(false);
        return QVariant();
    };

    // Procedures and their parameters
    ppProcedures.AddTextField(QStringLiteral("Name"), 10);
    ppProcedures.AddMemoField(QStringLiteral("Description"));
    ppProcedures.AddMemoField(QStringLiteral("DDL"));
    ppProcedures.AddMemoField(QStringLiteral("ProcSource"));
    ppProcedures.OnOpenDataSet = [](TReportPipeline* p) {
        p->SetRecordCount(CountOf(Items(otStoredProcedure)));
        p->MoveTo(0);
    };
    ppProcedures.OnRecordPositionChange = [this](TReportPipeline*) { ppProcedureParameters.Close(); };
    ppProcedures.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* p = Supports<IKLR_StoredProcedure>(CurrentProcedure());
        if (!p) return QVariant();
        if (field == QLatin1String("ProcSource")) return p->GetSource();
        bool known = false;
        return CommonValue(p, field, known);
    };
    ppProcedureParameters.AddTextField(QStringLiteral("Name"), 67);
    ppProcedureParameters.AddMemoField(QStringLiteral("Description"));
    ppProcedureParameters.AddTextField(QStringLiteral("ProcedureName"), 67);
    ppProcedureParameters.AddTextField(QStringLiteral("Datatype"), 256);
    ppProcedureParameters.AddTextField(QStringLiteral("Characterset"), 256);
    ppProcedureParameters.AddTextField(QStringLiteral("Type"), 5);
    ppProcedureParameters.OnOpenDataSet = [this](TReportPipeline* p) {
        auto* proc = Supports<IKLR_StoredProcedure>(CurrentProcedure());
        p->SetRecordCount(proc ? proc->GetInputCount() + proc->GetOutputCount() : 0);
    };
    ppProcedureParameters.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* proc = Supports<IKLR_StoredProcedure>(CurrentProcedure());
        if (!proc) return QVariant();
        const int index = ppProcedureParameters.RecordIndex();
        const bool input = index < proc->GetInputCount();
        IKLR_RoutineParameter* param = input ? proc->GetInputParameter(index) : proc->GetOutputParameter(index - proc->GetInputCount());
        if (!param) return QVariant();
        if (field == QLatin1String("Name")) return param->GetName();
        if (field == QLatin1String("Description")) return m_rules.ParameterDescriptions ? Description(param) : QVariant();
        if (field == QLatin1String("ProcedureName")) return proc->GetName();
        if (field == QLatin1String("Datatype")) return param->GetDatatypeStringFull();
        if (field == QLatin1String("Characterset")) return QStringLiteral("NOT IMPLEMENTED");
        if (field == QLatin1String("Type")) return input ? QStringLiteral("IN") : QStringLiteral("OUT");
        return QVariant();
    };
}
