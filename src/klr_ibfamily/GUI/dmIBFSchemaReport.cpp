/*
 * Builds the record sources that schema report templates read, by declaring the fields of twelve
 * pipelines and attaching callbacks that answer one field of one object at a time. The constructor
 * names the pipelines from the module's prefix and then runs Declare, which does all the wiring
 * once. When a report opens a pipeline, its object list is looked up; after that, a field name
 * travels to a callback, which casts the object to the interface it needs and returns a QVariant.
 * Generic fields go to the helpers inherited from the base class, and what is special to this
 * database family is answered here through the TIBF interfaces. Domains keep their list in
 * m_domains between opening and reading, so opening has to come first.
 */
#include "dmIBFSchemaReport.h"

#include "uIBFDomain.h"
#include "uIBFField.h"
#include "uIBFTrigger.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uKLR_StringList.h"
#include "uPrinting.h"

namespace {

// A trigger's fields; the family's triggers also have a position
QVariant IBFTriggerValue(IKLR_Trigger* t, const QString& field) {
    // Position has to be caught before the base class call below, since it is read through the
    // family's own trigger interface. A trigger without that interface gives an empty string, not
    // a null value.
    if (field == QLatin1String("Position")) {
        // The cast picks the unsigned overload of QString::number, so the position comes out as
        // decimal digits whatever integer type the getter returns.
        auto* ib = Supports<TIBFTriggerMethods>(t);
        return ib ? QString::number(unsigned(ib->GetPosition())) : QString();
    }
    return TSchemaReportData::TriggerValue(t, field);
}

}  // namespace

// A prefix of "Firebird" yields "Firebird_Domains", "Firebird_Relations" and so on. The
// initializers read the parameter rules and not m_rules, because members are built in the order of
// the class declaration, where m_rules comes after the pipelines and is not yet set at that point.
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
    // Has to run in the body, when all pipelines and m_rules exist. The callbacks set there
    // capture this, which stays valid because the class cannot be copied.
    Declare();
}

TIBFSchemaReportData::~TIBFSchemaReportData() = default;

// Field names are tied together only by their spelling: the string given to an Add...Field call,
// the one compared in the callback and the one used in a template must agree, including case. A
// name that no branch or helper recognises yields a null QVariant instead of an error, so a
// misspelling shows up only as a blank in the report.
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
    // The list is fetched again on every opening, because the pointer is only borrowed and the
    // print items behind an earlier one may be gone. Print items take precedence; the current
    // schema's domains are used only when there is no such list. With neither, m_domains ends up
    // null, which also clears any stale pointer from the last print.
    ppDomains.OnOpenDataSet = [this](TReportPipeline* p) {
        m_domains = PrintList(otDomain);
        if (!m_domains)
            if (IKLR_Schema* schema = KLR_GetCurrentSchema()) m_domains = schema->GetDomains();
        // The count describes the list just chosen, so it is set before the pipeline is moved to
        // the first record.
        p->SetRecordCount(CountOf(m_domains));
        p->MoveTo(0);
    };
    // Relies on m_domains as left by the opening callback, and picks from it the object at the
    // pipeline's current record. An object that is not a domain answers every field with a null
    // value.
    ppDomains.OnGetFieldValue = [this](const QString& field) -> QVariant {
        auto* d = Supports<IKLR_Domain>(Current(ppDomains, m_domains));
        if (!d) return QVariant();
        bool known = false;
        // The known flag, not the value, tells whether the shared helper handled the field. A
        // handled field may well have an empty value, and testing the value instead would send it
        // on to the branches below.
        QVariant v = CommonValue(d, field, known);
        if (known) return v;
        if (field == QLatin1String("Datatype")) {
            QString text = d->GetDataTypeStringFull();
            // Character set and collation are appended for character types only, and each is left
            // out when empty. A type text of VARCHAR(20) with UTF8 and UNICODE_CI becomes
            // "VARCHAR(20), UTF8, UNICODE_CI"; without a collation it stops after UTF8.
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
    // The three pipelines in braces are handed over as details of the relations, so their records
    // follow the current relation. Their own lists are bound separately below with
    // BindRelationDetail.
    BindRelations(ppRelations, {&ppRelationColumns, &ppRelationTriggers, &ppRelationIndices},
                  [](IKLR_BaseInterface* r, const QString& field) -> QVariant {
                      bool known = false;
                      QVariant v = CommonValue(r, field, known);
                      if (known) return v;
                      if (field == QLatin1String("ViewSource")) {
                          // Tables share this pipeline with views. The cast fails for a table, so
                          // its ViewSource is null, as it is for a view that has no source object.
                          auto* view = Supports<IKLR_View>(r);
                          return view && view->GetViewSource() ? view->GetViewSource()->Text().trimmed() : QVariant();
                      }
                      return QVariant();
                  });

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
    BindRelationDetail(
        ppRelationColumns, [](IKLR_Relation* r) { return r->GetColumns(); },
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* c = Supports<IKLR_Column>(o);
            if (!c) return QVariant();
            if (field == QLatin1String("Name")) return c->GetName();
            if (field == QLatin1String("RelationName")) return c->GetRelation() ? c->GetRelation()->GetName() : QString();
            if (field == QLatin1String("Description")) return Description(c);
            if (field == QLatin1String("Datatype")) return c->GetDatatypeStringFull();
            // Null for a column that lacks the family's interface; the two fields that depend on
            // it then give an empty string, while the remaining ones still work through
            // IKLR_Column.
            auto* ib = Supports<TIBFColumnMethods>(c);
            if (field == QLatin1String("Characterset")) return ib ? ib->GetCharacterSet() : QString();
            if (field == QLatin1String("Collation")) return ib ? ib->GetCollation() : QString();
            if (field == QLatin1String("Default")) return c->GetDefaultValue();
            if (field == QLatin1String("NotNull")) return Bool(c->GetNotNULL());
            if (field == QLatin1String("ComputedBy")) return c->GetComputedBy();
            if (field == QLatin1String("Domain")) {
                const QString domain = c->GetDomainName();
                // The server creates domains with names such as RDB$12 for columns declared with a
                // plain type. Those print as blank, so only domains that a user named appear;
                // D_PRICE, for example, is returned unchanged.
                return domain.startsWith(QLatin1String("RDB$"), Qt::CaseInsensitive) ? QString() : domain;
            }
            if (field == QLatin1String("IsPrimaryKeyColumn")) return Bool(c->GetPrimaryKey());
            return QVariant();
        });

    // Both trigger pipelines share this declaration, but the first two fields swap places: the
    // detail pipeline starts with RelationName, the standalone one with Name. Only the standalone
    // one gets an Active field.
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
    auto triggerValue = [](bool withActive) {
        // withActive is captured by value because the returned callback outlives the call that
        // made it; a reference would dangle by the time a report asks for a field.
        return [withActive](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* t = Supports<IKLR_Trigger>(o);
            if (!t) return QVariant();
            bool known = false;
            QVariant v = CommonValue(t, field, known);
            if (known) return v;
            if (field == QLatin1String("Active") && !withActive) return QVariant();
            return IBFTriggerValue(t, field);
        };
    };
    declareTrigger(ppRelationTriggers, true);
    BindRelationDetail(ppRelationTriggers, [](IKLR_Relation* r) { return r->GetTriggers(); }, triggerValue(false));
    declareTrigger(ppTriggers, false);
    BindPrintList(ppTriggers, otTrigger, triggerValue(true));

    // Follows the same swap of the first two fields as the triggers, but both index pipelines get
    // Active.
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
        // FullText is answered with null before the shared helpers see it; neither index pipeline
        // declares such a field.
        if (!i || field == QLatin1String("FullText")) return QVariant();
        bool known = false;
        QVariant v = CommonValue(i, field, known);
        return known ? v : IndexValue(i, field);
    };
    declareIndex(ppRelationIndices, true);
    BindRelationDetail(
        ppRelationIndices,
        [](IKLR_Relation* r) -> TKLR_InterfaceList* {
            // Indices hang on tables only, so for a view the cast fails and the detail receives a
            // null list.
            auto* t = Supports<IKLR_Table>(r);
            return t ? t->GetIndices() : nullptr;
        },
        indexValue);
    declareIndex(ppIndices, false);
    BindPrintList(ppIndices, otIndex, indexValue);

    // Exceptions, generators, external functions
    ppExceptions.AddTextField(QStringLiteral("Name"), 10);
    ppExceptions.AddMemoField(QStringLiteral("Description"));
    ppExceptions.AddMemoField(QStringLiteral("DDL"));
    ppExceptions.AddTextField(QStringLiteral("ExceptionText"), 78);
    BindPrintList(ppExceptions, otException, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* e = Supports<IKLR_Exception>(o);
        if (!e) return QVariant();
        // Answered ahead of CommonValue, so the exception's own create statement is what the
        // report shows as DDL.
        if (field == QLatin1String("DDL")) return e->GetCreateSQL();
        // The quotes are added for display and nothing inside the text is escaped. A message of
        // Bad date prints as "Bad date", and an empty one as a bare pair of quotes.
        if (field == QLatin1String("ExceptionText")) return u'"' + e->GetMessage() + u'"';
        bool known = false;
        return CommonValue(e, field, known);
    });
    ppGenerators.AddTextField(QStringLiteral("Name"), 10);
    ppGenerators.AddMemoField(QStringLiteral("DDL"));
    ppGenerators.AddTextField(QStringLiteral("CurrentValue"), 10);
    // Generators are looked up under the sequence object type. CommonValue is not consulted here,
    // so only the three declared fields have an answer.
    BindPrintList(ppGenerators, otSequence, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* g = Supports<IKLR_Sequence>(o);
        if (!g) return QVariant();
        if (field == QLatin1String("Name")) return g->GetName();
        if (field == QLatin1String("DDL")) return DDL(g, {meoSetGenerator, meoScript});
        // Converted to text because the field is declared as text; the cast to qint64 keeps the
        // full 64-bit range and selects a fixed overload.
        if (field == QLatin1String("CurrentValue")) return QString::number(qint64(g->GetCurrentValue()));
        return QVariant();
    });
    ppUDFs.AddTextField(QStringLiteral("Name"), 10);
    ppUDFs.AddMemoField(QStringLiteral("DDL"));
    ppUDFs.AddTextField(QStringLiteral("ParamDefinition"), 256);
    BindPrintList(ppUDFs, otExternalFunction, [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
        auto* f = Supports<IKLR_ExternalFunction>(o);
        if (!f) return QVariant();
        if (field == QLatin1String("Name")) return f->GetName();
        if (field == QLatin1String("DDL")) return DDL(f);
        if (field == QLatin1String("ParamDefinition")) return f->GetFunctionDef(false);
        return QVariant();
    });

    // Procedures and their parameters
    ppProcedures.AddTextField(QStringLiteral("Name"), 10);
    ppProcedures.AddMemoField(QStringLiteral("Description"));
    ppProcedures.AddMemoField(QStringLiteral("DDL"));
    ppProcedures.AddMemoField(QStringLiteral("ProcSource"));
    ppProcedureParameters.AddTextField(QStringLiteral("Name"), 67);
    ppProcedureParameters.AddMemoField(QStringLiteral("Description"));
    ppProcedureParameters.AddTextField(QStringLiteral("ProcedureName"), 67);
    ppProcedureParameters.AddTextField(QStringLiteral("Datatype"), 256);
    ppProcedureParameters.AddTextField(QStringLiteral("Characterset"), 256);
    ppProcedureParameters.AddTextField(QStringLiteral("Type"), 5);
    // Takes three callbacks: one for the fields of a procedure, one for the number of its
    // parameter records, and one for the fields of the parameter at a given index.
    BindRoutines(
        ppProcedures, otStoredProcedure, ppProcedureParameters,
        [](IKLR_BaseInterface* o, const QString& field) -> QVariant {
            auto* p = Supports<IKLR_StoredProcedure>(o);
            if (!p) return QVariant();
            if (field == QLatin1String("ProcSource")) return p->GetSource();
            bool known = false;
            return CommonValue(p, field, known);
        },
        [](IKLR_BaseInterface* o) {
            auto* proc = Supports<IKLR_StoredProcedure>(o);
            // Inputs and outputs form one run of detail records, and the next callback splits the
            // index by the same two counts, so both must change together.
            return proc ? proc->GetInputCount() + proc->GetOutputCount() : 0;
        },
        [this](IKLR_BaseInterface* o, int index, const QString& field) -> QVariant {
            auto* proc = Supports<IKLR_StoredProcedure>(o);
            if (!proc) return QVariant();
            // With 2 inputs and 3 outputs there are 5 records: indexes 0 and 1 are the inputs,
            // index 2 is output 0 and index 4 is output 2. The output getter counts from zero,
            // hence the subtraction.
            const bool input = index < proc->GetInputCount();
            IKLR_RoutineParameter* param = input ? proc->GetInputParameter(index) : proc->GetOutputParameter(index - proc->GetInputCount());
            if (!param) return QVariant();
            if (field == QLatin1String("Name")) return param->GetName();
            // The one place where the module's rules change an answer; it is why this callback
            // captures this. With the rule off, the field stays declared but reads as null.
            if (field == QLatin1String("Description")) return m_rules.ParameterDescriptions ? Description(param) : QVariant();
            if (field == QLatin1String("ProcedureName")) return proc->GetName();
            if (field == QLatin1String("Datatype")) return param->GetDatatypeStringFull();
            if (field == QLatin1String("Characterset")) return QStringLiteral("NOT IMPLEMENTED");
            if (field == QLatin1String("Type")) return input ? QStringLiteral("IN") : QStringLiteral("OUT");
            return QVariant();
        });
}
