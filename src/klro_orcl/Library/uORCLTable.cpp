/*
 * Holds an Oracle table's attributes, storage and block settings and turns them into a CREATE
 * TABLE statement, a statement list or an alter script. The alter script is mainly a difference
 * between m_a, the current attributes, and m_old, the snapshot that Loaded takes, so marking the
 * table loaded also resets what counts as edited. The intended path is Copy, edits on the copy,
 * GetAlterSQL read from the copy, then ModifyFromChangedCopy to take the values back. Storage and
 * block settings are separate objects, made on first use in the state the table is in at that
 * moment.
 */
#include "uORCLTable.h"

#include <algorithm>

#include "tvSettings.h"
#include "uKLR_Exceptions.h"
#include "uKLR_InterfaceList.h"
#include "uKLR_ModelRelationImpl.h"
#include "uObjectTemplates.h"
#include "uSettings.h"

// Counterpart of the extern template declaration in the header: units that include the header do
// not instantiate the model's table themselves and link against this one instantiation.
template class klrmodel::TTableT<klrorcl::TOrclRelation, klrorcl::TOrclModule>;

namespace klrorcl {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Gives null when the list item is implemented by something other than a TOrclColumn, so callers
// test the result before using it. The index must be within the list.
TOrclColumn* OrclColumnAt(TKLR_InterfaceList* columns, int i) { return dynamic_cast<TOrclColumn*>(columns->Get(i)->GetImplementor()); }

// XMLTYPE <column> XMLSCHEMA "<schema>" ELEMENT "<element>"
QString XMLClause(TOrclColumn& c) {
    // The three-argument arg() substitutes in one pass, so a "%2" inside a column name is not
    // taken for a placeholder. Column DOC with schema po.xsd and element Order gives XMLTYPE DOC
    // XMLSCHEMA "po.xsd" ELEMENT "Order".
    return QStringLiteral("XMLTYPE %1 XMLSCHEMA \"%2\" ELEMENT \"%3\"").arg(c.GetDelimitedName(), c.GetXMLSchema(), c.GetXMLElement());
}

}  // namespace

void TOrclTable::New() {
    Model::New();
    // Going through the getters creates both parts, so a new table has them from the start.
    GetStorage()->New();
    GetPhysicalAttributes()->New();
}

void TOrclTable::Loaded() {
    // The snapshot is what GetAlterSQL later compares with; an edit made before this point is no
    // longer seen as one.
    m_old = m_a;
    // The member is tested rather than the getter called, so loading does not create a storage
    // nobody asked for.
    if (m_storage) m_storage->Loaded();
    if (m_physical) m_physical->Loaded();
    Model::Loaded();
}

void TOrclTable::SetName(const QString& value) {
    Model::SetName(value);
    // SettingsAssigned must come first: the && then keeps Settings() from being reached when there
    // are none.
    const bool automatic = SettingsAssigned() && Settings().GetSettingByName(QStringLiteral("AutomaticPKNaming")).GetAsBoolean();
    // Reads GetName(), so the model must have the new name already. The key's name is overwritten
    // on each call, which means that a name of its own for the key has to be set after the table's
    // name.
    SetPrimaryKeyName(automatic ? KLR_UndelimitedName(GetSchema(), GetNewPrimaryKey(GetSchema(), GetName())) : QString());
}

// The table owns the result and hands out the same object on each call. During loading neither
// branch below runs; the table's own Loaded marks the storage loaded at the end.
TOrclStorage* TOrclTable::GetStorage() {
    if (!m_storage) {
        m_storage = IPtr<TOrclStorage>(new TOrclStorage(this));
        // loading while the table loads, else as the table is
        if (IsNew()) m_storage->New();
        else if (!IsLoading()) m_storage->Loaded();
    }
    return m_storage.get();
}

TOrclPhysicalAttributes* TOrclTable::GetPhysicalAttributes() {
    if (!m_physical) {
        m_physical = IPtr<TOrclPhysicalAttributes>(new TOrclPhysicalAttributes(this));
        if (IsNew()) m_physical->New();
        else if (!IsLoading()) m_physical->Loaded();
    }
    return m_physical.get();
}

IInterface* TOrclTable::QueryInterfaceObject(const TGUID& iid) {
    // Both parts are reached through the table's interfaces, and asking for one creates it if it
    // is not there yet.
    if (iid == IKLR_OrclStorage::IID) return GetStorage();
    if (iid == IKLR_OrclPhysicalAttributes::IID) return GetPhysicalAttributes();
    return Model::QueryInterfaceObject(iid);
}

void TOrclTable::SetTableType(TKLR_TableType value) {
    // Setting the value the table already has passes in any state, so code that writes all
    // properties back does not fail. On a loaded normal table tabNormal is accepted and
    // tabGlobalTemporary raises.
    KLR_ASSERT(value == GetTableType() || IsLoading() || IsNew(), Unit, QStringLiteral("The type of table %1 is fixed").arg(GetName()));
    Model::SetTableType(value);
}

void TOrclTable::SetTempOnCommitBehaviour(TKLR_TempOnCommitBehaviour value) {
    KLR_ASSERT(value == GetTempOnCommitBehaviour() || IsLoading() || IsNew(), Unit,
               QStringLiteral("The commit behaviour of table %1 is fixed").arg(GetName()));
    Model::SetTempOnCommitBehaviour(value);
}

void TOrclTable::SetIsMaterializedViewTable(bool value) {
    // Stricter than the two setters above: a new table may not set the flag either, and even an
    // unchanged value raises outside loading. The value is stored without telling anyone of a
    // change.
    KLR_ASSERT(IsLoading(), Unit, QStringLiteral("Table %1 is a materialized view's container or not as the server says").arg(GetName()));
    m_a.MaterializedView = value;
}

IKLR_BaseInterface* TOrclTable::Copy() {
    IKLR_BaseInterface* result = Model::Copy();
    auto* copy = dynamic_cast<TOrclTable*>(result ? result->GetImplementor() : nullptr);
    // A model copy that is null or not a TOrclTable goes back as it came, without the Oracle
    // attributes.
    if (!copy) return result;
    // The assignments run in the loading state and end with Loaded, which makes the copied values
    // the copy's baseline. With tablespace USERS copied and then set to DATA, m_old still says
    // USERS, and the alter script moves the table.
    copy->Loading();
    copy->m_a = m_a;
    copy->GetStorage()->Assign(GetStorage());
    copy->GetPhysicalAttributes()->Assign(GetPhysicalAttributes());
    copy->Loaded();
    return result;
}

void TOrclTable::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    // Read before the model's take-over, which may replace it with the copy's type.
    const TKLR_TableType type = GetTableType();
    Model::ModifyFromChangedCopy(copy);
    auto* c = dynamic_cast<TOrclTable*>(copy ? copy->GetImplementor() : nullptr);
    // Without a TOrclTable behind the copy only the model's part is taken over; the Oracle
    // attributes stay as they were.
    if (!c) return;
    Loading();
    // the type and the container flag are the server's
    Model::SetTableType(type);
    // The whole attribute record is assigned next, so this table's own flag is kept aside and put
    // back.
    const bool container = m_a.MaterializedView;
    m_a = c->m_a;
    m_a.MaterializedView = container;
    GetStorage()->Assign(c->GetStorage());
    GetPhysicalAttributes()->Assign(c->GetPhysicalAttributes());
    // The values taken over become the new baseline, so this table's attributes no longer differ
    // from their snapshot.
    Loaded();
}

TMessageList* TOrclTable::SaveMessages() {
    Model::SaveMessages();
    TKLR_InterfaceList* columns = GetColumns();
    // A table without columns gets this error and the key warning below, since no column can set
    // the flag.
    if (columns->Count() == 0) {
        IKLR_Schema* schema = GetSchema();
        const QString kind = schema ? schema->ObjectTypeToString(otTable, false) : QStringLiteral("Table");
        AddMessage(mlError, kind + QStringLiteral(" has no columns."));
    }
    bool key = false;
    for (int i = 0; i < columns->Count(); ++i) {
        auto* c = dynamic_cast<IKLR_Column*>(columns->Get(i));
        if (!c) continue;
        key = key || c->GetPrimaryKey();
        // A computed column may lack a datatype; for any other column it is an error.
        if (c->GetDatatype() == dtUnknown && !c->GetIsComputed())
            AddMessage(mlError, QStringLiteral("No datatype assigned to column ") +
                                    (c->GetName().isEmpty() ? QStringLiteral("(nameless)") : QLatin1Char('"') + c->GetName() + QLatin1Char('"')));
    }
    if (!key) AddMessage(mlWarning, QStringLiteral("Table has no primary key."));
    return Messages();
}

QStringList TOrclTable::KeyColumnNames() {
    QStringList names;
    TKLR_InterfaceList* columns = GetColumns();
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = dynamic_cast<IKLR_Column*>(columns->Get(i)); c && c->GetPrimaryKey()) names << c->GetDelimitedName();
    return names;
}

QString TOrclTable::GetCreateTableSQL(bool includePrimaryKey, bool omitSchema) {
    const TKLR_TableType type = GetTableType();
    // The text grows in a fixed order: columns, key clause, closing parenthesis, XML clauses, then
    // the options that the table type allows.
    QString sql = QStringLiteral("CREATE ") + (type == tabGlobalTemporary ? QStringLiteral("GLOBAL TEMPORARY ") : QString()) +
                  QStringLiteral("TABLE ") + (omitSchema ? GetDelimitedName() : GetQualifiedDelimitedName()) + QStringLiteral(" (") + kCRLF;
    TKLR_InterfaceList* columns = GetColumns();
    QStringList lines;
    for (int i = 0; i < columns->Count(); ++i)
        if (auto* c = dynamic_cast<IKLR_Column*>(columns->Get(i))) lines << QStringLiteral("    ") + c->GetCreateSQL();
    sql += lines.join(QStringLiteral(",") + kCRLF);
    const QStringList keys = KeyColumnNames();
    if (includePrimaryKey && !keys.isEmpty()) {
        const QString name = GetPrimaryKeyName();
        // The column list has no trailing comma, so the key clause brings its own. For key column
        // ID and name PK_T it reads CONSTRAINT PK_T PRIMARY KEY with ID in parentheses.
        sql += QStringLiteral(", ") + kCRLF + QStringLiteral("    ");
        // Case is ignored, so sys_c0042 counts as a server name too. The clause then starts at
        // PRIMARY KEY and the server names the new key itself.
        if (!name.isEmpty() && !name.startsWith(QLatin1String("SYS_"), Qt::CaseInsensitive))
            sql += QStringLiteral("CONSTRAINT ") + TOrclModule::DelimitedPart(name);
        sql += QStringLiteral(" PRIMARY KEY (") + kCRLF + QStringLiteral("      ") + keys.join(QStringLiteral(", ") + kCRLF + QStringLiteral("      ")) +
               kCRLF + QStringLiteral("    )");
    }
    sql += kCRLF + QStringLiteral(")");
    // These clauses stand after the closing parenthesis, apart from the column definitions. XML
    // columns without a schema need none.
    QStringList xml;
    for (int i = 0; i < columns->Count(); ++i)
        if (TOrclColumn* c = OrclColumnAt(columns, i); c && c->GetDatatype() == dtXML && !c->GetXMLSchema().isEmpty()) xml << XMLClause(*c);
    const QString xmlText = xml.join(QStringLiteral(", ") + kCRLF + QStringLiteral(" "));
    if (!xmlText.trimmed().isEmpty()) sql += kCRLF + QStringLiteral(" ") + xmlText;
    // Tablespace, cache, logging, block, storage and compression settings are written for normal
    // tables only. A temporary table gets just its ON COMMIT clause, and any other type ends with
    // the XML clauses.
    if (type == tabNormal) {
        if (!m_a.TableSpace.isEmpty()) sql += kCRLF + QStringLiteral(" TABLESPACE ") + TOrclModule::DelimitedPart(m_a.TableSpace);
        if (m_a.InCache) sql += kCRLF + QStringLiteral(" CACHE");
        // ltDefault is left out, so the server's own default applies.
        if (m_a.Logging != ltDefault) sql += kCRLF + QStringLiteral(" ") + QLatin1String(LOGGING_CONST[m_a.Logging]);
        const QString physical = GetPhysicalAttributes()->GetSQL();
        if (!physical.isEmpty()) sql += kCRLF + QStringLiteral(" ") + physical;
        const QString storage = GetStorage()->GetSQL();
        if (!storage.isEmpty()) sql += kCRLF + storage;
        if (m_a.Compression) sql += kCRLF + QStringLiteral(" COMPRESS");
    } else if (type == tabGlobalTemporary) {
        // Anything other than tcbPreserveRows is written as DELETE ROWS, which is also what Oracle
        // assumes when the clause is absent.
        sql += kCRLF + QStringLiteral("ON COMMIT ") +
               (GetTempOnCommitBehaviour() == tcbPreserveRows ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE")) + QStringLiteral(" ROWS");
    }
    return sql;
}

TDDLList* TOrclTable::ExtractDDL(TMetadataExtractOptions options) {
    Model::ExtractDDL(options);
    // Leaves before any other option is looked at, so such a table gets neither an alter script
    // nor descriptions here.
    if (m_a.MaterializedView) {
        AddDDLItem(QStringLiteral("/* Table \"%1\" is the result of a materialized view and has no DDL. */").arg(GetQualifiedName()), QString());
        return GetDDL();
    }
    const bool script = options.Contains(meoScript);
    // Only a script needs the terminator between statements; items meant to be executed one by one
    // go without it.
    const QString end = script ? QLatin1String(TOrclModule::ScriptTerminator) : QString();
    // The CREATE branch leaves the key clause out in one case only: a script without
    // meoPrimaryKeyConstraint. Outside a script the key is part of the statement whatever that
    // option says.
    if (options.Contains(meoModified))
        GetAlterSQL(script);
    else
        AddDDLItem(GetCreateTableSQL(!script || options.Contains(meoPrimaryKeyConstraint), options.Contains(meoNoSchema)) + end,
                   QStringLiteral("Create Table"));
    if (options.Contains(meoObjectDescription)) {
        const QString table = Description().GetDescriptionSQL(options);
        if (!table.trimmed().isEmpty()) AddDDLItem(table + end, QStringLiteral("Set table description"));
        TKLR_InterfaceList* columns = GetColumns();
        for (int i = 0; i < columns->Count(); ++i)
            if (auto* d = Supports<IKLR_Describable>(columns->Get(i))) {
                const QString sql = d->GetDescriptionSQL(options);
                if (!sql.trimmed().isEmpty()) AddDDLItem(sql + end, QStringLiteral("Set column description"));
            }
    }
    return GetDDL();
}

std::vector<IKLR_Column*> TOrclTable::GetDeletedFields() {
    std::vector<IKLR_Column*> out;
    // A removed column that is still new was never on the server, so there is nothing to drop. The
    // pointers returned are borrowed from the removed columns and not owned by the caller.
    for (const auto& removed : RemovedColumns())
        if (auto* c = dynamic_cast<IKLR_Column*>(removed.get()); c && !c->IsNew()) out.push_back(c);
    return out;
}

void TOrclTable::GetAlterSQL(bool script) {
    const QString end = script ? QLatin1String(TOrclModule::ScriptTerminator) : QString();
    const QString qdn = GetQualifiedDelimitedName();
    const QString head = QStringLiteral("ALTER TABLE ") + qdn;
    // Clauses collect here behind the ALTER TABLE line. A size of 1 therefore means that nothing
    // is pending, which step 6 relies on.
    QStringList buffer{head};
    const auto emitBuffer = [&](const QString& title) {
        AddDDLItem(buffer.join(kCRLF).trimmed() + end, title);
        // Starting again from the head line keeps clauses already written out of the next
        // statement.
        buffer = QStringList{head};
    };
    TKLR_InterfaceList* columns = GetColumns();
    std::vector<TOrclColumn*> all;
    for (int i = 0; i < columns->Count(); ++i)
        if (TOrclColumn* c = OrclColumnAt(columns, i)) all.push_back(c);

    // 1. each rename a statement of its own
    for (TOrclColumn* c : all) {
        // Renames come first because later clauses, such as the key's, use the current column
        // names, which the server knows only once the renames have run.
        const QString rename = c->GetRenameSQL();
        if (rename.isEmpty()) continue;
        buffer << QStringLiteral("  ") + rename;
        emitBuffer(QStringLiteral("Rename Column"));
    }
    // 2. dropped columns, by the name they had on the server
    const std::vector<IKLR_Column*> dropped = GetDeletedFields();
    // A column loaded as A, renamed to B and then removed is dropped as A: step 1 covers only
    // columns still in the table, so the rename never reached the server.
    const auto droppedName = [](IKLR_Column* c) {
        auto* o = dynamic_cast<TOrclColumn*>(c->GetImplementor());
        const QString old = o ? o->GetOldName() : QString();
        return TOrclModule::DelimitedPart(old.isEmpty() ? c->GetName() : old);
    };
    // Oracle has two forms: DROP COLUMN A for one column, and DROP (A, B) without the word COLUMN
    // for several.
    if (dropped.size() == 1) {
        buffer << QStringLiteral("  DROP COLUMN ") + droppedName(dropped.front());
    } else if (!dropped.empty()) {
        buffer << QStringLiteral("  DROP (");
        for (size_t i = 0; i < dropped.size(); ++i)
            buffer << QStringLiteral("    ") + droppedName(dropped[i]) + (i + 1 < dropped.size() ? QStringLiteral(",") : QString());
        buffer << QStringLiteral("  )");
    }
    // 3. added columns
    std::vector<TOrclColumn*> added, changed;
    for (TOrclColumn* c : all) {
        // IsNew is tested first, so a new column that was also edited lands in ADD and not in
        // MODIFY as well.
        if (c->IsNew()) added.push_back(c);
        else if (c->IsChanged()) changed.push_back(c);
    }
    if (!added.empty()) {
        buffer << QStringLiteral("  ADD (");
        for (size_t i = 0; i < added.size(); ++i)
            buffer << QStringLiteral("    ") + added[i]->GetCreateSQL() + (i + 1 < added.size() ? QStringLiteral(",") : QString());
        buffer << QStringLiteral("  )");
    }
    // 4. modified columns
    if (!changed.empty()) {
        // Built apart from the buffer because a changed column may have nothing to modify, for
        // instance when it was only renamed. The comma goes onto the previous entry once another
        // follows: if the second of three columns yields no text, the first gets the comma and the
        // third ends the list.
        QStringList modify;
        for (TOrclColumn* c : changed) {
            const QString alter = c->GetAlterSQL();
            if (alter.isEmpty()) continue;
            if (!modify.isEmpty()) modify.last() += QLatin1Char(',');
            modify << QStringLiteral("    ") + alter;
        }
        if (!modify.isEmpty()) buffer << QStringLiteral("  MODIFY (") << modify << QStringLiteral("  )");
    }
    // 5. a key of columns flagged while the table has none: none found, and no column that
    // exists was flagged when it was loaded (the key the server has)
    const QStringList keys = KeyColumnNames();
    const bool hadKey = std::any_of(all.begin(), all.end(), [](TOrclColumn* c) { return !c->IsNew() && c->SavedState().PrimaryKey; });
    if (!IsNew() && !keys.isEmpty() && !hadKey && !GetPrimaryKey()) {
        const QString name = GetPrimaryKeyName();
        // Joins the drops, additions and modifications still pending, so a column added in this
        // edit can be part of the key in the same statement. Emitting empties the buffer, and step
        // 6 then finds nothing left.
        buffer << QStringLiteral("  ADD ") + (name.isEmpty() ? QString() : QStringLiteral("CONSTRAINT ") + TOrclModule::DelimitedPart(name) + QLatin1Char(' ')) +
                      QStringLiteral("PRIMARY KEY  (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
        emitBuffer(QStringLiteral("Add Primary Key Constraint"));
    }
    // 6. the columns' statement
    if (buffer.size() > 1) emitBuffer(QStringLiteral("Alter Table"));
    // 7, 8. block settings and storage, where edited (a loaded storage unchanged states its
    // settings again, which a re-creation needs and an alter does not)
    const auto settings = [&](TInterfacedStatedObject* object, const QString& sql) {
        if (object->IsChanged() && !sql.trimmed().isEmpty())
            AddDDLItem(head + kCRLF + QStringLiteral("  ") + sql + end, QStringLiteral("Alter Table"));
    };
    // A part that was never asked for is null and cannot have been edited; using the getter here
    // would create it for nothing.
    if (m_physical) settings(m_physical.get(), m_physical->GetSQL());
    if (m_storage) settings(m_storage.get(), m_storage->GetSQL());
    // 9. another tablespace
    if (m_a.TableSpace != m_old.TableSpace)
        AddDDLItem(head + QStringLiteral(" MOVE TABLESPACE ") + TOrclModule::DelimitedPart(m_a.TableSpace) + end, QStringLiteral("Move Table"));
    // 10. logging, cache, compression
    QStringList words;
    // A change back to ltDefault adds no word.
    if (m_a.Logging != m_old.Logging && m_a.Logging != ltDefault) words << QLatin1String(LOGGING_CONST[m_a.Logging]);
    // CREATE TABLE states only the settings that are on, but an alter must also name the off
    // state. Cache turned off and compression turned on give one statement ending in NOCACHE
    // COMPRESS.
    if (m_a.InCache != m_old.InCache) words << (m_a.InCache ? QStringLiteral("CACHE") : QStringLiteral("NOCACHE"));
    if (m_a.Compression != m_old.Compression) words << (m_a.Compression ? QStringLiteral("COMPRESS") : QStringLiteral("NOCOMPRESS"));
    if (!words.isEmpty()) AddDDLItem(head + QLatin1Char(' ') + words.join(QLatin1Char(' ')) + end, QStringLiteral("Alter Table"));
    // 11. XMLType columns bound anew
    for (TOrclColumn* c : all) {
        if (c->GetDatatype() != dtXML || (c->GetXMLSchema() == c->GetOldXMLSchema() && c->GetXMLElement() == c->GetOldXMLElement())) continue;
        // A column whose schema was cleared gets the bare XMLTYPE clause, with neither schema nor
        // element.
        const QString clause = c->GetXMLSchema().isEmpty() ? QStringLiteral("XMLTYPE ") + c->GetDelimitedName() : XMLClause(*c);
        AddDDLItem(head + kCRLF + QStringLiteral("UPGRADE") + kCRLF + QLatin1Char(' ') + clause + end, QStringLiteral("Alter XML Column"));
    }
}

}  // namespace klrorcl
