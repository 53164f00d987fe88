#include "uSchemaMigrationGeneral.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <vector>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_DBExceptions.h"
#include "uKLR_DBObjects.h"
#include "uKLR_Statement.h"

void AddMessage(TMigrationMessageList& messages, int index, TMessageLevel level, const QString& text,
                const QString& detail) {
    if (index < 0 || size_t(index) >= messages.size())
        throw EListError(QStringLiteral("Message index out of bounds (%1)").arg(index));
    std::unique_ptr<TMigrationMessages>& entry = messages[size_t(index)];
    if (!entry) entry = std::make_unique<TMigrationMessages>();
    entry->Add(level, detail.isEmpty() ? text : text + QLatin1Char('|') + detail);
}

namespace {

// pHeader: the procedure headers; pKeys: the constraints but foreign keys, pForeignKeys: the
// foreign keys, once every key they may refer to exists
enum TPass : uint8_t { pHeader, pOther, pKeys, pForeignKeys };

// The passes in order: kind and which of its objects
struct TCreatePass {
    TKLR_ObjectType Kind;
    TPass Pass;
};
const TCreatePass PASSES[] = {
    {otExternalFunction, pOther}, {otDefault, pOther},    {otRule, pOther},   {otSequence, pOther},
    {otException, pOther},        {otStoredProcedure, pHeader}, {otStoredFunction, pOther},
    {otDomain, pOther},           {otTable, pOther},      {otConstraint, pKeys}, {otConstraint, pForeignKeys}, {otIndex, pOther},
    {otView, pOther},             {otTrigger, pOther},    {otRole, pOther},   {otStoredProcedure, pOther},
};

const QString CRLF = QStringLiteral("\n\r");

// Thrown to end the run after the target connection was lost
struct TConnectionLost {};

bool IdentifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Whether `text` names `name` as a whole identifier (case-insensitive, plain or delimited)
bool Names(const QString& text, const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype at = text.indexOf(name, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(name, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + name.size();
        if ((at == 0 || !IdentifierChar(text[at - 1])) && (end >= text.size() || !IdentifierChar(text[end]))) return true;
    }
    return false;
}

}  // namespace

std::vector<int> OrderedByReading(const std::vector<QString>& names, const std::vector<QString>& sources) {
    std::vector<int> order;
    std::vector<uint8_t> state(names.size(), 0);  // 0 not placed, 1 being placed, 2 placed
    std::function<void(size_t)> place = [&](size_t v) {
        if (state[v] != 0) return;
        state[v] = 1;
        for (size_t w = 0; w < names.size(); ++w)
            if (w != v && state[w] == 0 && Names(sources[v], names[w])) place(w);
        state[v] = 2;
        order.push_back(int(v));
    };
    for (size_t v = 0; v < names.size(); ++v) place(v);
    return order;
}

namespace {

// The positions of the list's views, each after the views its source reads (list order
// otherwise, and for views that read each other)
std::vector<int> ViewsByDependencies(TKLR_InterfaceList* list, int total) {
    std::vector<int> views;
    std::vector<QString> names, sources;
    for (int i = 0; i < total; ++i) {
        IKLR_BaseInterface* object = list->Get(i);
        if (!object || object->GetObjectType() != otView) continue;
        views.push_back(i);
        names.push_back(object->GetName());
        auto* view = Supports<IKLR_View>(object);
        KStringList* source = view ? view->GetViewSource() : nullptr;
        sources.push_back(source ? source->Text() : QString());
    }
    std::vector<int> order;
    for (int v : OrderedByReading(names, sources)) order.push_back(views[size_t(v)]);
    return order;
}

// What became of a result entry in the run
enum TEntryState : uint8_t {
    esPending,        // not reached (yet)
    esNothing,        // no statements: nothing to run
    esHeaderCreated,  // a procedure whose header was made, its body still to come
    esCreated,
    esFailed,
    esSkipped
};

const char* KindWord(TKLR_ObjectType kind) {
    return int(kind) < KLR_OBJECT_TYPE_COUNT ? OBJECT_TYPE_NAMES[kind].Singular : "object";
}

// The run's account of its entries: what each became, and the relations (tables, views) that
// are not in the target, so that what belongs to them is not run either
class TCreateRun {
public:
    TCreateRun(TKLR_InterfaceList* list, int total) : m_list(list), m_state(size_t(total), esPending), m_notMade(size_t(total), false) {}

    TEntryState State(int i) const { return m_state[size_t(i)]; }
    bool NotMade(int i) const { return m_notMade[size_t(i)]; }
    void Set(int i, TEntryState state) { m_state[size_t(i)] = state; }
    // The entry is not in the target: it was skipped, or its CREATE, its DDL or its commit failed
    void SetNotMade(int i, TEntryState state) {
        m_state[size_t(i)] = state;
        if (m_notMade[size_t(i)]) return;
        m_notMade[size_t(i)] = true;
        IKLR_BaseInterface* object = m_list->Get(i);
        if (Supports<IKLR_Relation>(object))
            m_missing.push_back({object->GetImplementor(), object->GetObjectType(), object->GetName()});
    }

    // Why the object cannot be made: what it belongs to, refers to or reads is not in the
    // target; empty when nothing stands in its way
    QString MissingOwner(IKLR_BaseInterface* object) const {
        if (m_missing.empty()) return QString();
        IKLR_Relation* relation = nullptr;
        QString relationName;
        if (auto* c = Supports<IKLR_Constraint>(object)) {
            relation = c->GetRelation();
            relationName = c->GetRelationName();
        } else if (auto* x = Supports<IKLR_Index>(object)) {
            relation = x->GetRelation();
            relationName = x->GetRelationName();
        } else if (auto* t = Supports<IKLR_Trigger>(object)) {
            relation = t->GetRelation();
            relationName = t->GetRelationName();
        }
        if (const TMissing* m = Find(relation, relationName))
            return QStringLiteral("the %1 it belongs to (%2) was not created").arg(QString::fromLatin1(KindWord(m->Kind)).toLower(), m->Name);
        if (auto* fk = Supports<IKLR_ForeignKeyConstraint>(object))
            if (const TMissing* m = Find(nullptr, fk->GetRefRelationName()))
                return QStringLiteral("the %1 it refers to (%2) was not created").arg(QString::fromLatin1(KindWord(m->Kind)).toLower(), m->Name);
        if (auto* view = Supports<IKLR_View>(object)) {
            KStringList* source = view->GetViewSource();
            const QString text = source ? source->Text() : QString();
            for (const TMissing& m : m_missing)
                if (m.Impl != object->GetImplementor() && Names(text, m.Name))
                    return QStringLiteral("the %1 it reads (%2) was not created").arg(QString::fromLatin1(KindWord(m.Kind)).toLower(), m.Name);
        }
        return QString();
    }

    // Entries not reached (the run ended early) count as not tried, and so does a procedure
    // whose body was not set
    TCreateObjectsTotals Totals(int passes) const {
        TCreateObjectsTotals totals;
        for (size_t i = 0; i < m_state.size(); ++i) {
            switch (m_state[i]) {
            case esCreated: ++totals.Created; break;
            case esFailed: ++totals.Failed; break;
            case esSkipped: ++totals.Skipped; break;
            case esHeaderCreated: ++totals.NotTried; break;
            case esNothing: break;
            case esPending: {
                IKLR_BaseInterface* object = m_list->Get(int(i));
                if (object && CreateObjectsRank(object->GetObjectType()) < passes) ++totals.NotTried;
                break;
            }
            }
        }
        return totals;
    }

private:
    struct TMissing {
        TObject* Impl;
        TKLR_ObjectType Kind;
        QString Name;
    };
    // The missing relation that is `relation`; without one, the missing relation of that name
    // (in any case: what is skipped for a look-alike is reported, never run on the wrong table)
    const TMissing* Find(IKLR_Relation* relation, const QString& name) const {
        TObject* impl = relation ? relation->GetImplementor() : nullptr;
        for (const TMissing& m : m_missing)
            if (impl ? m.Impl == impl : !name.isEmpty() && name.compare(m.Name, Qt::CaseInsensitive) == 0) return &m;
        return nullptr;
    }

    TKLR_InterfaceList* m_list;
    std::vector<TEntryState> m_state;
    std::vector<bool> m_notMade;
    std::vector<TMissing> m_missing;
};

}  // namespace

int CreateObjectsRank(TKLR_ObjectType kind) {
    for (int i = 0; i < int(std::size(PASSES)); ++i)
        if (PASSES[i].Kind == kind) return i;
    return int(std::size(PASSES));
}

TTargetNamesTaken FindTargetNamesTaken(TKLR_InterfaceList* resultList, IKLR_Schema* target) {
    TTargetNamesTaken taken;
    if (!resultList || !target) return taken;
    for (int i = 0; i < resultList->Count(); ++i) {
        IKLR_BaseInterface* object = resultList->Get(i);
        if (!object) continue;
        const TKLR_ObjectType kind = object->GetObjectType();
        if (CreateObjectsRank(kind) >= int(std::size(PASSES))) continue;
        const QString name = object->GetName();
        if (name.isEmpty()) continue;  // the server names it
        // tables and views share their names
        std::vector<TKLR_ObjectType> lists{kind};
        if (kind == otTable) lists.push_back(otView);
        else if (kind == otView) lists.push_back(otTable);
        for (TKLR_ObjectType in : lists) {
            if (!target->GetObjectList(in)) continue;
            IKLR_BaseInterface* found = target->ObjectByName(in, name);
            if (!found || found->GetImplementor() == object->GetImplementor()) continue;
            taken.push_back({i, in, found->GetName()});
            break;
        }
    }
    return taken;
}

TCreateObjectsTotals CreateObjects(TKLR_InterfaceList* resultList, TMigrationMessageList& messages, TKLR_Connection* connection,
                                   const TObjIndexToMessageMap& objIndexToMessageMap, const TMigrationCallback& callback,
                                   const TTargetNamesTaken& taken) {
    std::unique_ptr<TKLR_Statement> statement(KLR_GetStatement(connection));
    statement->SetParamCheck(false);
    std::unique_ptr<TKLR_Transaction> transaction(KLR_GetTransaction(connection, false));
    statement->SetTransaction(transaction.get());
    const int total = resultList ? resultList->Count() : 0;
    TCreateRun run(resultList, std::max(total, 0));
    int counter = 0;
    auto progress = [&](const QString& text) {
        if (callback) callback(nullptr, text, counter, total);
    };
    // The name taken of each result entry (nil for most)
    std::vector<const TTargetNameTaken*> takenOf(size_t(std::max(total, 0)), nullptr);
    for (const TTargetNameTaken& t : taken)
        if (t.ResultIndex >= 0 && t.ResultIndex < total) takenOf[size_t(t.ResultIndex)] = &t;
    auto skip = [&](int i, int messageIndex, const QString& name, const QString& why) {
        run.SetNotMade(i, esSkipped);
        AddMessage(messages, messageIndex, mlWarning, QStringLiteral("Skipped object (%1): %2.").arg(name, why));
        progress(QStringLiteral("Skipped object \"%1\"...").arg(name));
    };
    // The text of the statement run last (empty before the first)
    auto sqlText = [&] { return statement->GetSQL().Lines().join(QLatin1Char('\n')); };
    try {
        std::vector<int> inListOrder(size_t(std::max(total, 0)));
        std::iota(inListOrder.begin(), inListOrder.end(), 0);
        const std::vector<int> views = ViewsByDependencies(resultList, total);
        for (const TCreatePass& pass : PASSES) {
            for (int i : pass.Kind == otView ? views : inListOrder) {
                IKLR_BaseInterface* object = resultList->Get(i);
                if (!object || object->GetObjectType() != pass.Kind) continue;
                if (pass.Pass == pKeys || pass.Pass == pForeignKeys) {
                    auto* constraint = Supports<IKLR_Constraint>(object);
                    const bool foreign = constraint && constraint->GetConstraintType() == ctForeignKeyConstraint;
                    if (foreign != (pass.Pass == pForeignKeys)) continue;
                }
                const int messageIndex = objIndexToMessageMap.at(size_t(i));
                QString name = object->GetName();
                if (auto* constraint = Supports<IKLR_Constraint>(object); constraint && name.isEmpty())
                    name = QStringLiteral("constraint on %1").arg(constraint->GetRelationName());  // the server names it
                // A procedure's body goes only where its header was made
                const bool body = pass.Kind == otStoredProcedure && pass.Pass == pOther;
                if (body && run.State(i) == esSkipped) continue;  // reported with its header
                ++counter;
                if (body && run.NotMade(i)) {
                    AddMessage(messages, messageIndex, mlWarning,
                               QStringLiteral("Skipped the body of object (%1): its header was not created.").arg(name));
                    progress(QStringLiteral("Skipped object \"%1\"...").arg(name));
                    continue;
                }
                if (!body) {
                    if (const TTargetNameTaken* t = takenOf[size_t(i)]) {
                        skip(i, messageIndex, name,
                             QStringLiteral("the target database has a %1 of this name (%2), which is left as it is")
                                 .arg(QString::fromLatin1(KindWord(t->Kind)).toLower(), t->Name));
                        continue;
                    }
                    if (const QString why = run.MissingOwner(object); !why.isEmpty()) {
                        skip(i, messageIndex, name, why);
                        continue;
                    }
                }
                TMetadataExtractOptions options{meoObjectDescription, meoPrimaryKeyConstraint, meoVolatile};
                options += pass.Pass == pHeader ? meoProcedureHeader : meoProcedureBody;
                TDDLList* ddl = nullptr;
                try {
                    auto* extractable = Supports<IKLR_DDLExtractable>(object);
                    if (!extractable) throw Exception(QStringLiteral("Object does not support IKLR_DDLExtractable"));
                    ddl = extractable->ExtractDDL(options);
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while getting DDL for object \"%1\"...").arg(name));
                    AddMessage(messages, messageIndex, mlError,
                               QStringLiteral("Error while getting DDL for object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                    if (body) run.Set(i, esFailed);
                    else run.SetNotMade(i, esFailed);
                    continue;
                }
                if (!ddl || ddl->Count() == 0) {
                    if (run.State(i) == esPending) run.Set(i, esNothing);
                    continue;
                }
                // The outcome of this pass of the entry: a header made, the entry made, or failed
                // (and whether anything of it is in the target)
                auto failedHere = [&](bool notMade) {
                    if (notMade && !body) run.SetNotMade(i, esFailed);
                    else run.Set(i, esFailed);
                };
                try {
                    transaction->StartTransaction();
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                    const bool lost = !connection->GetConnected();
                    AddMessage(messages, messageIndex, mlError,
                               lost ? QStringLiteral("Connection to the target database lost.")
                                    : QStringLiteral("Error while trying to create object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                    failedHere(true);
                    if (lost) throw TConnectionLost{};
                    continue;
                }
                bool failed = false;
                // The first statement makes the object: when it fails, the object is not made and
                // nothing more of it runs (its later statements would change what has the name)
                bool createFailed = false;
                for (int d = 0; d < ddl->Count() && !createFailed; ++d) {
                    statement->GetSQL().SetText(ddl->Get(d)->SQL);
                    try {
                        statement->Execute();
                    } catch (const std::exception& e) {
                        const QString error = QString::fromUtf8(e.what());
                        progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                        if (!connection->GetConnected()) {
                            AddMessage(messages, messageIndex, mlError,
                                       QStringLiteral("Connection to the target database lost."),
                                       sqlText() + CRLF + error);
                            failedHere(true);
                            throw TConnectionLost{};
                        }
                        AddMessage(messages, messageIndex, mlError,
                                   QStringLiteral("Error while trying to create object (%1)").arg(name),
                                   sqlText() + CRLF + error);
                        failed = true;
                        createFailed = d == 0;
                    }
                }
                try {
                    transaction->Commit();
                    if (failed) {
                        failedHere(createFailed);
                    } else {
                        if (run.State(i) != esFailed) run.Set(i, pass.Pass == pHeader ? esHeaderCreated : esCreated);
                        AddMessage(messages, messageIndex, mlMessage,
                                   QStringLiteral("Successfully created object (%1) in target database.").arg(name));
                        progress(QStringLiteral("Successfully created object \"%1\"...").arg(name));
                    }
                } catch (const std::exception& e) {
                    progress(QStringLiteral("Error while creating object \"%1\"...").arg(name));
                    try {
                        transaction->Rollback();
                    } catch (const std::exception&) {
                    }
                    // rolled back: nothing of this pass is in the target
                    failedHere(true);
                    if (!connection->GetConnected()) {
                        AddMessage(messages, messageIndex, mlError, QStringLiteral("Connection to the target database lost."),
                                   sqlText() + CRLF + QString::fromUtf8(e.what()));
                        throw TConnectionLost{};
                    }
                    AddMessage(messages, messageIndex, mlError,
                               QStringLiteral("Error while trying to create object (%1)").arg(name),
                               sqlText() + CRLF + QString::fromUtf8(e.what()));
                }
            }
        }
    } catch (const TConnectionLost&) {
        // The transaction of the object being created goes with the connection
        try {
            if (transaction->GetInTransaction()) transaction->Rollback();
        } catch (const std::exception&) {
        }
    }
    return run.Totals(int(std::size(PASSES)));
}
