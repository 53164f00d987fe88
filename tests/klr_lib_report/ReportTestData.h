// Report data of the tests' own: schema objects with a description, DDL and columns, a schema
// over interface stubs, and the pipelines a module would register ("Test_Relations",
// "Test_Relation_Columns", "Test_Domains"), reading PRINT_Items as the object modules' report
// data do. The relation and domain pipelines fall back to the current schema's lists when their
// entry is empty, storing that list in PRINT_Items.
#pragma once

#include <memory>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "KlrInterfaceStubs.h"
#include "SchemaTestObjects.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_SchemaFactory.h"
#include "uPrinting.h"
#include "uReportPipeline.h"

namespace rpttest {

// Feeds the report pipelines from plain objects in memory. RptObject joins a test object with
// RptData, lists of such objects reach the pipelines through the global PRINT_Items, and DataOf
// finds the RptData again behind an interface, which works because the virtual destructor makes it
// polymorphic. RptModule links the pipelines: opening the relations sets their count, and a move
// to another relation reopens the columns. RptSchema supplies the lists to fall back on and
// records when they are destroyed.
struct RptData {
    virtual ~RptData() = default;
    QString Description;
    QString DDL;
    std::vector<std::pair<QString, QString>> Columns;  // name, data type
};

class RptObject : public klrtest::TTestObject, public RptData {
public:
    RptObject(const QString& name, TKLR_ObjectType type) : TTestObject(name, QString(), 0, type) {}
};

// A list whose end the test can see
class TrackedList : public TKLR_InterfaceList {
public:
    // The flag must outlive the list, since the destructor writes through this pointer.
    TrackedList(TKLR_ObjectType t, bool* destroyed) : TKLR_InterfaceList(t), m_destroyed(destroyed) {}
    ~TrackedList() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

class RptOptions : public klrstub::Stub_IKLR_SchemaOptions {
public:
    bool Descriptions = true;
    TKLR_ObjectTypes Kinds{otTable, otView, otIndex, otTrigger, otDomain};
    // Object descriptions are the one feature a test can switch off; any other is reported as
    // supported.
    bool SupportsGeneralFeature(TKLR_Feature f) override { return f == feObjectDescriptions ? Descriptions : true; }
    bool SupportsObjectType(TKLR_ObjectType t) override { return Kinds.Contains(t); }
};

class RptSchema : public klrstub::Stub_IKLR_Schema {
public:
    RptSchema() : Relations(new TrackedList(otRelation, &RelationsDestroyed)), Domains(new TrackedList(otDomain, &DomainsDestroyed)) {}
    // A list may already have been deleted by code that took it over, for instance out of
    // PRINT_Items. The flags, still alive in this destructor body, tell whether that happened, so
    // no list is freed twice.
    ~RptSchema() override {
        if (!RelationsDestroyed) delete Relations;
        if (!DomainsDestroyed) delete Domains;
    }
    TKLR_SchemaType Type = stInterBase;
    RptOptions Options;
    bool RelationsDestroyed = false, DomainsDestroyed = false;
    TKLR_InterfaceList* Relations;
    TKLR_InterfaceList* Domains;
    TKLR_SchemaType GetSchemaType() override { return Type; }
    IKLR_SchemaOptions* GetSchemaOptions() override { return &Options; }
    TKLR_InterfaceList* GetRelations() override { return Relations; }
    TKLR_InterfaceList* GetDomains() override { return Domains; }
};

// Casts across from the interface to the data beside it; null when item is null or carries no
// RptData.
inline RptData* DataOf(IKLR_BaseInterface* item) { return dynamic_cast<RptData*>(item); }

// The pipelines of the test module, registered while the object lives
class RptModule {
public:
    RptModule() : relations(QStringLiteral("Test_Relations")), columns(QStringLiteral("Test_Relation_Columns")), domains(QStringLiteral("Test_Domains")) {
        relations.AddTextField(QStringLiteral("Name"), 10);
        relations.AddMemoField(QStringLiteral("Description"));
        relations.AddMemoField(QStringLiteral("DDL"));
        columns.AddTextField(QStringLiteral("Name"), 67);
        columns.AddTextField(QStringLiteral("Datatype"), 100);
        columns.AddBooleanField(QStringLiteral("NotNull"));
        domains.AddTextField(QStringLiteral("Name"), 67);
        domains.AddMemoField(QStringLiteral("DDL"));

        relations.OnOpenDataSet = [this](TReportPipeline* p) {
            // The borrowed list stays in PRINT_Items after opening, so Value and Current later
            // read the same list that was counted here.
            if (!PRINT_Items[otRelation] && KLR_GetCurrentSchema()) PRINT_Items[otRelation] = KLR_GetCurrentSchema()->GetRelations();
            TKLR_InterfaceList* list = PRINT_Items[otRelation];
            p->SetRecordCount(list ? list->Count() : 0);
            // Cleared on each opening, so the names are those of the last opening only, while
            // RelationOpens keeps adding up.
            SeenRelations.clear();
            for (int i = 0; list && i < list->Count(); ++i) SeenRelations << list->Get(i)->GetName();
            RelationListType = list ? list->ObjectType() : otUnknown;
            ++RelationOpens;
        };
        relations.OnGetFieldValue = [this](const QString& f) { return Value(PRINT_Items[otRelation], relations.RecordIndex(), f); };
        // The column count belongs to one relation. Closing and reopening makes OnOpenDataSet
        // count again for the new current relation and puts the column index back to 0.
        relations.OnRecordPositionChange = [this](TReportPipeline*) {
            columns.Close();
            columns.Open();
        };
        columns.OnOpenDataSet = [this](TReportPipeline* p) {
            RptData* d = Current();
            p->SetRecordCount(d ? int(d->Columns.size()) : 0);
        };
        columns.OnGetFieldValue = [this](const QString& f) -> QVariant {
            RptData* d = Current();
            const int i = columns.RecordIndex();
            if (!d || i >= int(d->Columns.size())) return QVariant();
            if (f == QLatin1String("Name")) return d->Columns[i].first;
            if (f == QLatin1String("Datatype")) return d->Columns[i].second;
            // Only the first column counts as not null: with ID and NOTE, ID gives "True" and NOTE
            // "False", both as text.
            if (f == QLatin1String("NotNull")) return i == 0 ? QStringLiteral("True") : QStringLiteral("False");
            return QVariant();
        };
        domains.OnOpenDataSet = [](TReportPipeline* p) {
            if (!PRINT_Items[otDomain] && KLR_GetCurrentSchema()) PRINT_Items[otDomain] = KLR_GetCurrentSchema()->GetDomains();
            TKLR_InterfaceList* list = PRINT_Items[otDomain];
            p->SetRecordCount(list ? list->Count() : 0);
        };
        domains.OnGetFieldValue = [this](const QString& f) { return Value(PRINT_Items[otDomain], domains.RecordIndex(), f); };
    }

    // Gives a null QVariant for a missing list, an index outside it or an unknown field. Name
    // works for any item, while Description and DDL need an RptData behind it and come back
    // trimmed.
    static QVariant Value(TKLR_InterfaceList* list, int i, const QString& f) {
        if (!list || i < 0 || i >= list->Count()) return QVariant();
        IKLR_BaseInterface* item = list->Get(i);
        RptData* d = DataOf(item);
        if (f == QLatin1String("Name")) return item->GetName();
        if (f == QLatin1String("Description") && d) return d->Description.trimmed();
        if (f == QLatin1String("DDL") && d) return d->DDL.trimmed();
        return QVariant();
    }
    // The data of the relation that the master pipeline stands on. It is null without a list or
    // past its end, and the column handlers then report no rows and null values.
    RptData* Current() {
        TKLR_InterfaceList* list = PRINT_Items[otRelation];
        const int i = relations.RecordIndex();
        return list && i < list->Count() ? DataOf(list->Get(i)) : nullptr;
    }

    TRegisteredReportPipeline relations, columns, domains;
    QStringList SeenRelations;
    TKLR_ObjectType RelationListType = otUnknown;
    int RelationOpens = 0;
};

inline bool ItemsEmpty() {
    for (TKLR_InterfaceList* l : PRINT_Items)
        if (l) return false;
    return true;
}

// The fixture templates copied into the user's report folder (KELDARA_HOME must be set)
inline void InstallFixtures() {
    QDir().mkpath(PRINT_UserReportFolder());
    const QDir src(QStringLiteral(KLR_REPORT_FIXTURES));
    for (const QString& f : src.entryList({QStringLiteral("*.rtm")}, QDir::Files)) {
        // QFile::copy does not overwrite, so an older copy has to go first for the current fixture
        // to arrive. Folder and name are joined as they are, which relies on the folder ending in
        // a separator.
        QFile::remove(PRINT_UserReportFolder() + f);
        QFile::copy(src.filePath(f), PRINT_UserReportFolder() + f);
    }
}

}  // namespace rpttest
