// Stated objects, the enumerations and their sets, the helper functions, and support tests.
#include <gtest/gtest.h>

#include "SchemaTestObjects.h"
#include "uKLR_DBObjects.h"
#include "uKLR_DataSet.h"

using namespace klrtest;

// --- Stated objects -------------------------------------------------------------------------

namespace {
template <class T>
struct Probe : T {
    int changes = 0;
    // if constexpr drops the hook for classes based on TInterfacedStatedObject, so changes stays 0
    // there. The lambda captures this, so a Probe must not be copied, or the copy's events would
    // count on the original.
    Probe() {
        if constexpr (!std::is_base_of_v<TInterfacedStatedObject, T>) this->OnChange = [this](TObject*) { ++changes; };
    }
};
}  // namespace

TEST(StatedObject, ChangedOnlyCountsForLoadedObjects) {
    // The same transitions for all three variants; only the first two fire OnChange
    auto check = [](auto& o, bool hasEvent) {
        EXPECT_EQ(o.State(), osLoading) << "constructed objects are loading";
        o.Changed();
        EXPECT_EQ(o.State(), osLoading) << "loading objects ignore Changed";
        EXPECT_FALSE(o.Modified());
        o.Loaded();
        EXPECT_TRUE(o.IsClean());
        o.Changed();
        o.Changed();
        EXPECT_TRUE(o.IsChanged());
        EXPECT_TRUE(o.Modified());
        if (hasEvent) {
            // The earlier call during loading is not counted, and the second Changed call fires
            // although the object is already changed.
            EXPECT_EQ(o.changes, 2) << "one OnChange per Changed call";
        }
        o.MarkDelete();
        o.Changed();
        EXPECT_TRUE(o.IsMarkedForDeletion()) << "a deleted object stays deleted";
        o.New();
        o.Changed();
        o.Changed();
        EXPECT_TRUE(o.IsNew()) << "a new object stays new";
        if (hasEvent) {
            // Still 2 after three more Changed calls: one on the deleted object and two on the new
            // one.
            EXPECT_EQ(o.changes, 2) << "no OnChange while new";
        }
        o.Loaded();
        o.Changed();
        EXPECT_TRUE(o.IsChanged());
    };
    Probe<TStatedObject> plain;
    check(plain, true);
    Probe<TStatedInterfaceObject> intf;
    check(intf, true);
    // Reference counted, so it lives on the heap and is held by an IPtr; the two variants above
    // can stay on the stack.
    IPtr<Probe<TInterfacedStatedObject>> counted(new Probe<TInterfacedStatedObject>);
    check(*counted, false);
}

TEST(StatedObject, WasNewAcrossLoads) {
    struct Step { const char* op; bool wasNew; TObjectState state; };
    // Loaded sets WasNew to whether the state just before it was osNew; New and NewStateOnly clear
    // it and Loading leaves it as it is. Traced: New, Loaded gives true, and a second Loaded gives
    // false because the state was osClean. Later Loading keeps true, and the Loaded after it gives
    // false because the object came from osLoading.
    const Step steps[] = {
        {"New", false, osNew}, {"Loaded", true, osClean}, {"Loaded", false, osClean},
        {"Loaded", false, osClean}, {"New", false, osNew}, {"Loaded", true, osClean},
        {"Loading", true, osLoading}, {"Loaded", false, osClean}, {"NewStateOnly", false, osNew},
        {"Loaded", true, osClean},
    };
    TStatedInterfaceObject o;
    IPtr<TInterfacedStatedObject> c(new TInterfacedStatedObject);
    int n = 0;
    for (const Step& s : steps) {
        const QString op = QLatin1String(s.op);
        if (op == QLatin1String("New")) { o.New(); c->New(); }
        else if (op == QLatin1String("NewStateOnly")) { o.NewStateOnly(); c->NewStateOnly(); }
        else if (op == QLatin1String("Loading")) { o.Loading(); c->Loading(); }
        else { o.Loaded(); c->Loaded(); }
        EXPECT_EQ(o.WasNew(), s.wasNew) << "step " << n << " " << s.op;
        EXPECT_EQ(c->WasNew(), s.wasNew) << "counted, step " << n << " " << s.op;
        EXPECT_EQ(o.State(), s.state) << "step " << n;
        ++n;
    }
    // The plain variant never remembers having been new
    TStatedObject p;
    p.New();
    p.Loaded();
    EXPECT_FALSE(p.IsNew());
    EXPECT_TRUE(p.IsClean());
}

TEST(StatedObject, NewClearsCopyFlagAndNewStateOnlyIsNotExtended) {
    struct Extended : TStatedInterfaceObject {
        int subObjects = 0;
        // Stands for a class that does extra work when it becomes new. NewStateOnly must not end
        // up in this override, so it can't be written as a call to the virtual New.
        void New() override { TStatedInterfaceObject::New(); ++subObjects; }
    } o;
    o.SetIsCopy(true);
    o.NewStateOnly();
    EXPECT_FALSE(o.IsCopy());
    EXPECT_EQ(o.subObjects, 0) << "NewStateOnly does not run the extended New";
    // NewStateOnly has cleared the flag. It is set again, or the next check would pass without New
    // doing anything.
    o.SetIsCopy(true);
    o.New();
    EXPECT_FALSE(o.IsCopy());
    EXPECT_EQ(o.subObjects, 1);
}

TEST(StatedObject, NotCountedObjectsSurviveReferenceCounting) {
    auto* o = new TTestObject(QStringLiteral("T"));
    const int before = TTestObject::Destroyed();
    // -1 is the fixed answer of objects that don't count. There is one more _Release than _AddRef
    // here, which a counted object would not survive; this one lives until the explicit delete.
    EXPECT_EQ(o->_AddRef(), -1);
    EXPECT_EQ(o->_Release(), -1);
    EXPECT_EQ(o->_Release(), -1);
    { IPtr<IKLR_BaseInterface> p(o); }
    EXPECT_EQ(TTestObject::Destroyed(), before) << "dropping references never frees";
    EXPECT_EQ(Supports<IKLR_Trigger>(o), nullptr) << "an interface the class lacks is refused";
    delete o;
    EXPECT_EQ(TTestObject::Destroyed(), before + 1);
}

// --- Enumerations, sets, helpers -----------------------------------------------------------

TEST(SchemaTypes, EnumerationsKeepTheirOrdinals) {
    // The count is the last ordinal plus one: 46 + 1 = 47 object types, and likewise 51 + 1 = 52
    // datatypes below. A value inserted in the middle shifts the ordinals behind it, and with them
    // the bits of the sets.
    EXPECT_EQ(KLR_OBJECT_TYPE_COUNT, 47);
    EXPECT_EQ(int(otDirectory), 46);
    EXPECT_EQ(int(otColumn), 20);
    EXPECT_EQ(int(otTable), 2);
    EXPECT_EQ(KLR_DATATYPE_COUNT, 52);
    EXPECT_EQ(int(dtSmallMoney), 51);
    EXPECT_EQ(int(feObjectDescriptions), 1);
    EXPECT_EQ(int(feManagementItems), 2);
    EXPECT_EQ(int(osToBeDeleted), 5);
    EXPECT_EQ(sizeof(TKLR_ObjectType), 1u);
    // Object-type sets reach past bit 31
    TKLR_ObjectTypes s{otDirectory, otAlias};
    EXPECT_TRUE(s.Contains(otDirectory));
    EXPECT_FALSE(s.Contains(otLogFile));
    EXPECT_EQ(s.Count(), 2);
    // Bit n stands for ordinal n: otDirectory sets bit 46 and otAlias bit 1, which has the value
    // 2. The shift starts from a uint64_t because 46 is too far for a 32-bit integer.
    EXPECT_EQ(s.Bits(), (uint64_t(1) << 46) | 2u);
    // + is the union of two sets and * the intersection, so the next line says that the two groups
    // share no type.
    EXPECT_TRUE((StorageObjects + DatabaseObjects).Contains(otShadowFile));
    EXPECT_TRUE((StorageObjects * DatabaseObjects).IsEmpty());
    EXPECT_EQ(SCHEMA_TYPES_ALL.Count(), 8);
    EXPECT_FALSE(SCHEMA_TYPES_ALL.Contains(static_cast<TKLR_SchemaType>(5))) << "no Mimer SQL";
}

TEST(SchemaTypes, DatatypeClassification) {
    struct Row { TKLR_Datatype d; bool chr, plain, blob, textBlob, integer, flt, dateTime, numerical; };
    // Some groupings are not what the names suggest: dtDecimal and dtNumeric count as integers and
    // dtMoney as a float. In these rows character means plain or text blob, and numerical means
    // integer or float. dtText is a text blob but not a blob, and dtBoolean and dtSingleChar
    // belong to no group.
    const Row rows[] = {
        {dtChar, true, true, false, false, false, false, false, false},
        {dtNVarChar, true, true, false, false, false, false, false, false},
        {dtText, true, false, false, true, false, false, false, false},
        {dtNText, true, false, false, true, false, false, false, false},
        {dtBLOB, false, false, true, false, false, false, false, false},
        {dtImage, false, false, true, false, false, false, false, false},
        {dtDecimal, false, false, false, false, true, false, false, true},
        {dtNumeric, false, false, false, false, true, false, false, true},
        {dtWord32, false, false, false, false, true, false, false, true},
        {dtMoney, false, false, false, false, false, true, false, true},
        {dtExtended, false, false, false, false, false, true, false, true},
        {dtYear, false, false, false, false, false, false, true, false},
        {dtSmallDateTime, false, false, false, false, false, false, true, false},
        {dtBoolean, false, false, false, false, false, false, false, false},
        {dtSingleChar, false, false, false, false, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.d));
        EXPECT_EQ(IsCharacterDatatype(r.d), r.chr);
        EXPECT_EQ(IsPlainCharacterDatatype(r.d), r.plain);
        EXPECT_EQ(IsBlobDatatype(r.d), r.blob);
        EXPECT_EQ(IsTextBlobDatatype(r.d), r.textBlob);
        EXPECT_EQ(IsIntegerDatatype(r.d), r.integer);
        EXPECT_EQ(IsFloatDatatype(r.d), r.flt);
        EXPECT_EQ(IsDateTimeDatatype(r.d), r.dateTime);
        EXPECT_EQ(IsNumericalDatatype(r.d), r.numerical);
    }
    EXPECT_EQ(CharTypes.Count(), 10);
    EXPECT_EQ(SchemaObjects.Count(), 21);
    EXPECT_FALSE(SchemaObjects.Contains(otColumn));
}

TEST(SchemaTypes, FieldTypeToDatatype) {
    struct Row { TFieldType ft; int size; bool fixed; TKLR_Datatype d; };
    // For ftString the size decides first: 0 gives dtText even with fixed set. With a size, fixed
    // chooses between the two character types, so (10, true) gives dtChar and (10, false) gives
    // dtVarChar. ftFixedChar stays dtChar at size 0. Field types without a counterpart, among them
    // ftTimeStamp, give dtUnknown and no error.
    const Row rows[] = {
        {ftString, 0, false, dtText},      {ftString, 10, true, dtChar},     {ftString, 10, false, dtVarChar},
        {ftString, 0, true, dtText},       {ftMemo, 0, false, dtText},       {ftFmtMemo, 5, false, dtVarChar},
        {ftOraClob, 0, false, dtText},     {ftWideString, 0, false, dtNText}, {ftWideString, 4, true, dtNChar},
        {ftWideString, 4, false, dtNVarChar}, {ftFixedChar, 0, false, dtChar}, {ftSmallint, 0, false, dtInt16},
        {ftInteger, 0, false, dtInt32},    {ftAutoInc, 0, false, dtInt32},   {ftWord, 0, false, dtWord16},
        {ftBoolean, 0, false, dtBoolean},  {ftFloat, 0, false, dtDouble},    {ftFMTBcd, 0, false, dtDouble},
        {ftCurrency, 0, false, dtMoney},   {ftBCD, 0, false, dtFloat32},     {ftDate, 0, false, dtDate},
        {ftTime, 0, false, dtTime},        {ftDateTime, 0, false, dtDateTime}, {ftBytes, 8, false, dtBinary},
        {ftVarBytes, 8, false, dtVarBinary}, {ftBlob, 0, false, dtVarBinary}, {ftParadoxOle, 0, false, dtVarBinary},
        {ftDBaseOle, 0, false, dtVarBinary}, {ftTypedBinary, 0, false, dtVarBinary}, {ftOraBlob, 0, false, dtVarBinary},
        {ftGraphic, 0, false, dtImage},    {ftLargeint, 0, false, dtInt64},  {ftGuid, 38, false, dtGUID},
        {ftTimeStamp, 0, false, dtUnknown}, {ftVariant, 0, false, dtUnknown}, {ftUnknown, 0, false, dtUnknown},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FieldTypeToKLRDatatype(r.ft, r.size, r.fixed), r.d) << "field type " << int(r.ft) << " size " << r.size;

    // From a data set's fields: type and size; fixed length comes with the fixed-character type
    KDataSet ds;
    // NOTE has size 0 and so becomes text, NAME with size 30 becomes varchar, and CODE is char
    // through its field type, since this overload takes no fixed flag.
    ds.AddField(KFieldDef(QStringLiteral("NOTE"), ftMemo, 0));
    ds.AddField(KFieldDef(QStringLiteral("NAME"), ftString, 30));
    ds.AddField(KFieldDef(QStringLiteral("CODE"), ftFixedChar, 3));
    ds.AddField(KFieldDef(QStringLiteral("ID"), ftLargeint));
    EXPECT_EQ(FieldTypeToKLRDatatype(*ds.FieldByName(QStringLiteral("NOTE"))), dtText);
    EXPECT_EQ(FieldTypeToKLRDatatype(*ds.FieldByName(QStringLiteral("NAME"))), dtVarChar);
    EXPECT_EQ(FieldTypeToKLRDatatype(*ds.FieldByName(QStringLiteral("CODE"))), dtChar);
    EXPECT_EQ(FieldTypeToKLRDatatype(*ds.FieldByName(QStringLiteral("ID"))), dtInt64);
}

TEST(SchemaTypes, ObjectTypeNamesWithoutSchema) {
    struct Row { TKLR_ObjectType t; const char* singular; const char* plural; };
    // The plural can be empty, as for otSchema, so callers have to be ready for that. Different
    // types can share a name, as the two assembly types do, so a name does not lead back to one
    // type.
    const Row rows[] = {
        {otUnknown, "UNKNOWN", "UNKNOWN"}, {otAlias, "Alias", "Aliasses"}, {otIndex, "Index", "Indices"},
        {otStoredProcedure, "Procedure", "Procedures"}, {otRoutineParameter, "Parameter", "Parameters"},
        {otSchema, "Schema", ""}, {otVariable, "Variable", "Variables"}, {otSchemaDotNetAssembly, "Assembly", "Assemblies"},
        {otDatabaseDotNetAssembly, "Assembly", "Assemblies"}, {otDatabaseSchema, "Schema", "Schemas"},
        {otColumn, "Column", "Columns"}, {otDomain, "Domain", "Domains"}, {otDirectory, "Directory", "Directories"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ObjectTypeToString(r.t, nullptr, false), QLatin1String(r.singular)) << int(r.t);
        EXPECT_EQ(ObjectTypeToString(r.t, nullptr, true), QLatin1String(r.plural)) << int(r.t);
    }
    EXPECT_STREQ(SCRIPT_DELIMITERS[4], "\r\nGO");
    EXPECT_STREQ(SCRIPT_DELIMITERS[0], "ODBC");
    EXPECT_STREQ(SCRIPT_DELIMITERS[5], "MIMER");
    EXPECT_STREQ(SCRIPT_DELIMITERS[3], ";");
}

TEST(SchemaTypes, MessagesAndExceptions) {
    try {
        RaiseNotSupported();
    } catch (const EKLR& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Current implementation doesn't support this feature"));
    }
    EAttributeCannotBeModified e(QStringLiteral("External File"), QStringLiteral("T1"));
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot modify attribute \"External File\" on non-loading, non-new object \"T1\"."));
    // Clone is called through the base class, so it has to be virtual and build the derived class.
    // Raise likewise throws the derived type; a plain throw of *this in a base class would slice
    // it and miss a handler for EAttributeCannotBeModified.
    const EAttributeException& base = e;
    std::unique_ptr<Exception> clone(base.Clone());
    EXPECT_NE(dynamic_cast<EAttributeCannotBeModified*>(clone.get()), nullptr) << "clones keep their class";
    EXPECT_THROW(clone->Raise(), EAttributeCannotBeModified);
}

// --- Support tests ------------------------------------------------------------------------

TEST(SupportTests, ModuleStyleClassAnswersItsOwnAndParentInterfaces) {
    TTestTable t(QStringLiteral("CUSTOMERS"));
    IKLR_BaseInterface* bi = &t;
    EXPECT_NE(Supports<IKLR_Table>(bi), nullptr);
    EXPECT_NE(Supports<IKLR_Relation>(bi), nullptr);
    EXPECT_NE(Supports<IKLR_SchemaObject>(bi), nullptr);
    EXPECT_EQ(Supports<IKLR_View>(bi), nullptr);
    // By identifier, as callers that carry a GUID ask
    EXPECT_TRUE(ObjectSupports(bi, IKLR_Table::IID));
    EXPECT_TRUE(ObjectSupports(bi, IKLR_Relation::IID));
    EXPECT_TRUE(ObjectSupports(bi, IKLR_BaseInterface::IID));
    EXPECT_TRUE(ObjectSupports(bi, IInterface::IID));
    EXPECT_FALSE(ObjectSupports(bi, IKLR_View::IID));
    EXPECT_FALSE(ObjectSupports(bi, KLR_GUID("{00000000-1111-2222-3333-444444444444}")));
    EXPECT_FALSE(ObjectSupports(nullptr, IKLR_Table::IID));
    EXPECT_FALSE(ObjectIs(nullptr, IKLR_BaseInterface::IID));
    // The base class's implementations are reached through the derived interface
    IKLR_Table* table = Supports<IKLR_Table>(bi);
    EXPECT_EQ(table->GetName(), QStringLiteral("CUSTOMERS"));
    // The interface pointer leads back to the object that implements it. The cast brings both
    // sides to the TObject part, as the base parts of one object may have different addresses.
    EXPECT_EQ(table->GetImplementor(), static_cast<TObject*>(&t));
    EXPECT_EQ(Supports<IKLR_SchemaObject>(table)->GetSearchName(), QStringLiteral("CUSTOMERS"));
}

TEST(SupportTests, RoleAndGroupMembersShareOneIdentity) {
    // One type under two names, so a support test cannot tell a role member from a group member,
    // and both lookups below return the same object.
    static_assert(std::is_same_v<IKLR_RoleMember, IKLR_GroupMember>);
    TTestMember m(QStringLiteral("ALICE"));
    EXPECT_NE(Supports<IKLR_RoleMember>(&m), nullptr);
    EXPECT_NE(Supports<IKLR_GroupMember>(&m), nullptr);
    EXPECT_TRUE(ObjectSupports(&m, KLR_GUID("{8117B6A0-A5E6-4393-A66D-7C8D08B76C8C}")));
    TTestMember bob(QStringLiteral("BOB"));
    IInterfaceList list(new TInterfaceList);
    list->Add(&bob);
    list->Add(&m);
    EXPECT_EQ(RoleMemberByName(list.get(), QStringLiteral("ALICE")), &m);
    EXPECT_EQ(GroupMemberByName(list.get(), QStringLiteral("ALICE")), &m);
    EXPECT_EQ(RoleMemberByName(list.get(), QStringLiteral("alice")), nullptr) << "names compare exactly";
    // ALICE is in the list, but as a member and not as a grantee, so a matching name alone is not
    // enough.
    EXPECT_EQ(GranteeByName(list.get(), QStringLiteral("ALICE")), nullptr);
    EXPECT_EQ(RoleMemberByName(nullptr, QStringLiteral("ALICE")), nullptr);
}

TEST(SupportTests, GetObjectTypeFollowsTheTestOrder) {
    // Answers both IKLR_Table and IKLR_Sequence while its own type is otUnknown, so the result can
    // only come from the interface tests and shows their order. Swapping that order would turn
    // such objects into sequences.
    TTestTableSequence both(QStringLiteral("T"), QString(), 0, otUnknown);
    EXPECT_EQ(GetObjectType(&both), otTable) << "IKLR_Table comes before IKLR_Sequence";
    TTestConstraint c(QStringLiteral("C"), ctCheckConstraint);
    EXPECT_EQ(GetObjectType(&c), otConstraint);
    TTestObject plain(QStringLiteral("P"), QString(), 0, otXMLSchema);
    EXPECT_EQ(GetObjectType(&plain), otXMLSchema) << "otherwise the object's own type";
    EXPECT_EQ(GetObjectType(nullptr), otUnknown);
}

TEST(SupportTests, DelegatedInterfacesAndRefusingObjects) {
    // An object answering IKLR_Sequence through a delegate
    struct TDelegating : TTestObject {
        TTestTableSequence delegate{QStringLiteral("SEQ")};
        IInterface* QueryInterfaceObject(const TGUID& iid) override {
            // The support test and GetObjectType both go by this answer, so the delegate's
            // interface counts as the object's own. The delegate is a member and lives as long as
            // the object that hands it out.
            if (iid == IKLR_Sequence::IID) return static_cast<IKLR_Sequence*>(&delegate);
            return this;
        }
    } d;
    EXPECT_TRUE(ObjectSupports(&d, IKLR_Sequence::IID));
    EXPECT_EQ(GetObjectType(&d), otSequence);
    struct TRefusing : TTestObject {
        // Returning nullptr refuses even the interfaces the class derives from, IInterface
        // included. A dynamic_cast alone would miss this refusal.
        IInterface* QueryInterfaceObject(const TGUID&) override { return nullptr; }
    } r;
    EXPECT_FALSE(ObjectSupports(&r, IKLR_BaseInterface::IID));
    EXPECT_FALSE(ObjectSupports(&r, IInterface::IID));
}

TEST(SupportTests, IFreeAndNilFreesTheImplementor) {
    const int before = TTestObject::Destroyed();
    // Held through one of its interfaces; IFreeAndNil has to find the whole object behind it and
    // free that. Releasing the interface would not do, as the object doesn't count references.
    IKLR_Table* t = new TTestTable(QStringLiteral("T"));
    IFreeAndNil(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(TTestObject::Destroyed(), before + 1);
    IFreeAndNil(t);  // nothing for nullptr
    EXPECT_EQ(TTestObject::Destroyed(), before + 1);
}

TEST(SupportTests, ClassNameIsTheMostDerivedPlainName) {
    TTestTable t;
    // The cast error of the typed lists relies on this: TPlainObject sits in an unnamed namespace
    // there and still has to show up in the message by its bare name.
    EXPECT_EQ(t.ClassName(), QStringLiteral("TTestTable"));
    TDDLItem item{QString(), QString()};
    EXPECT_EQ(item.ClassName(), QStringLiteral("TDDLItem"));
}
