/*
 * Links the tables and columns of a destination tree to result sets and their columns, and turns
 * those links into project transfers and back. AddSource and AddDestTable fill the two trees;
 * column nodes are made later, on first need. Name matching, table drops and stored transfers all
 * go through LinkTable, which gives a table and its column nodes their source, and then
 * LinkColumn, which picks the source column of one node. BuildTransfers reads the links in tree
 * order. Two optional scopes place a name index in the model, and the matching and lookup methods
 * use it while it is there.
 */
#include "uDataPumpLinks.h"

#include <algorithm>

#include "uDataPumpProject.h"
#include "uKLR_InterfaceList.h"

namespace {

// The dot and the underscore are both in the set, so HR.EMP and HR_EMP compare as HREMP. Quotes,
// brackets and tabs are not, and stay part of the name.
bool IsRemovedCharacter(QChar c) {
    switch (c.unicode()) {
    case ' ': case '!': case '#': case '$': case '&': case '+': case '-': case '.': case '/': case '@': case '\\':
    case '^': case '_': return true;
    default: return false;
    }
}

// Letters A to Z folded, nothing else
QString FoldAscii(const QString& s) {
    QString r = s;
    // A is 65 and a is 97, hence the 32. Letters outside that range keep their case, so É and é
    // remain different names.
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return r;
}

// False for a null column as well, so it does not prove that there is a column; the name matching
// loops test for null separately.
bool IsComputed(IKLR_Column* column) { return column && column->GetIsComputed(); }

// DestObject stays: the node keeps its table or column and loses only what was linked to it.
void ClearDestRecord(TDestNode& node) {
    node.SourceItem = nullptr;
    node.SourceColumn = nullptr;
    node.ConstExpr.clear();
    node.SourceNode = nullptr;
}

}  // namespace

IKLR_Relation* TDPDestRoot::Relation() const {
    // The flag is kept apart from the pointer so that a failed search, which leaves nullptr, is
    // remembered too. DestObject must therefore be set before the first call and not be exchanged
    // afterwards.
    if (!m_relationFound) {
        m_relation = Supports<IKLR_Relation>(Data.DestObject.get());
        m_relationFound = true;
    }
    return m_relation;
}

// Needs the column nodes made: at() throws for an index outside Children, a negative one included.
// The result is nullptr when the node's object is not a column.
IKLR_Column* TDPDestRoot::ColumnAt(int index) const {
    return Supports<IKLR_Column>(Children.at(size_t(index)).DestObject.get());
}

TDPLinkModel::~TDPLinkModel() {
    // Both trees hold plain pointers into the items, so the items go last.
    m_dest.clear();
    m_sources.clear();
    m_items.clear();
}

QString TDPLinkModel::GetCompareName(const QString& name) {
    bool onlyBlank = true;
    // Needed apart from the loop below: a tab is not a removed character, so a name of tabs alone
    // would otherwise keep them. A name such as "_-" passes this test and still comes out empty.
    for (QChar c : name)
        if (c.unicode() > ' ') onlyBlank = false;
    if (onlyBlank) return QString();
    QString r;
    r.reserve(name.size());
    for (QChar c : name)
        if (!IsRemovedCharacter(c)) r += c;
    return r;
}

bool TDPLinkModel::CompareNames(const QString& a, const QString& b) const { return MatchKey(a) == MatchKey(b); }

QString TDPLinkModel::MatchKey(const QString& name) const {
    // With both options on, Order_Lines becomes OrderLines and then orderlines, the same key as
    // for ORDERLINES. With both off the names must be equal as they stand.
    QString key = MatchNoWeirdCharacters ? GetCompareName(name) : name;
    return MatchCaseInsensitive ? FoldAscii(key) : key;
}

TDPLinkModel::TAutoMapScope::TAutoMapScope(TDPLinkModel& model) : m_model(&model) {
    auto index = std::make_unique<TMatchIndex>();
    // Positions are added in rising order, so the front of each list is the earliest table with
    // that key. IndexedMatch relies on this.
    for (size_t i = 0; i < model.m_dest.size(); ++i) {
        IKLR_Relation* relation = model.m_dest[i]->Relation();
        if (!relation) continue;
        index->Names[model.MatchKey(relation->GetName())].push_back(int(i));
        index->QualifiedNames[model.MatchKey(relation->GetQualifiedName())].push_back(int(i));
    }
    model.m_matchIndex = std::move(index);
}

TDPLinkModel::TAutoMapScope::~TAutoMapScope() {
    if (m_model) m_model->m_matchIndex.reset();
}

TDPDestRoot* TDPLinkModel::IndexedMatch(TDPResultSet* item) const {
    // The first table in tree order that the name, or the name without the owner the catalogue
    // gave apart, matches
    int best = -1;
    // Keeps the lowest position over the three lookups, whichever of them found it. With Names
    // giving table 4 and QualifiedNames giving table 2, table 2 wins, as it does in the table by
    // table search of AutoMapSource.
    auto take = [&](const QHash<QString, std::vector<int>>& hash, const QString& key) {
        auto it = hash.constFind(key);
        if (it != hash.constEnd() && !it->empty() && (best < 0 || it->front() < best)) best = it->front();
    };
    const QString key = MatchKey(item->GetName());
    take(m_matchIndex->Names, key);
    take(m_matchIndex->QualifiedNames, key);
    take(m_matchIndex->Names, MatchKey(item->GetUnqualifiedName()));
    return best < 0 ? nullptr : m_dest[size_t(best)].get();
}

TDPSourceRoot* TDPLinkModel::AddSource(std::unique_ptr<TDPResultSet> item) {
    auto root = std::make_unique<TDPSourceRoot>();
    // The pointer is taken before the move below, which leaves the parameter empty.
    root->Data.Item = item.get();
    // Item and root are appended together, so both vectors use the same index for a source;
    // RemoveSource erases by it.
    m_items.push_back(std::move(item));
    m_sources.push_back(std::move(root));
    return m_sources.back().get();
}

int TDPLinkModel::IndexOfSource(const TDPSourceRoot* root) const {
    for (size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].get() == root) return int(i);
    return -1;
}

void TDPLinkModel::RemoveSource(TDPSourceRoot* root) {
    const int index = IndexOfSource(root);
    if (index < 0) return;
    TDPResultSet* item = root->ResultSet();
    // Every link has to go before the erasing below, while the item and root can still be
    // compared. Clearing a table here clears its column nodes and their constants with it.
    for (auto& table : m_dest)
        if (table->Data.SourceItem == item || table->Data.SourceNode == root) ClearTableMapping(table.get());
    // Column nodes of other tables cannot name it (a table's columns carry the table's item),
    // but nothing may point into a freed item
    for (auto& table : m_dest)
        for (TDestNode& c : table->Children)
            if (c.SourceItem == item || c.SourceNode == root || (c.SourceColumn && c.SourceColumn->ResultSet == item))
                ClearDestRecord(c);
    // Frees the root, so the caller's pointer is dead from here on, as is any pointer to the item
    // or its columns.
    m_sources.erase(m_sources.begin() + index);
    m_items.erase(m_items.begin() + index);
}

void TDPLinkModel::ClearSources() {
    ClearMappings();
    m_sources.clear();
    m_items.clear();
}

void TDPLinkModel::InitSourceChildren(TDPSourceRoot* root) {
    if (root->ChildrenMade) return;
    root->ChildrenMade = true;
    auto& columns = root->ResultSet()->GetColumns();
    root->Children.clear();
    for (auto& c : columns) {
        TSourceNode node;
        // The node borrows the column from the result set and is valid only as long as that lives.
        node.Item = c.get();
        root->Children.push_back(node);
    }
}

TDPDestRoot* TDPLinkModel::AddDestTable(IKLR_Relation* table) {
    auto root = std::make_unique<TDPDestRoot>();
    root->Data.DestObject = table;
    m_dest.push_back(std::move(root));
    return m_dest.back().get();
}

// Links are stored in the destination nodes alone, so the sources need no clearing.
void TDPLinkModel::ClearDest() { m_dest.clear(); }

int TDPLinkModel::IndexOfDest(const TDPDestRoot* root) const {
    for (size_t i = 0; i < m_dest.size(); ++i)
        if (m_dest[i].get() == root) return int(i);
    return -1;
}

void TDPLinkModel::InitDestChildren(TDPDestRoot* root) {
    if (root->ChildrenMade) return;
    root->ChildrenMade = true;
    IKLR_Relation* relation = root->Relation();
    // An object that is no relation, or one without a column list, ends with no children and still
    // counts as made; it is not asked again.
    TKLR_InterfaceList* columns = relation ? relation->GetColumns() : nullptr;
    for (int i = 0; columns && i < columns->Count(); ++i) {
        TDestNode node;
        node.DestObject = columns->Get(i);
        // A column of a linked table belongs to the table's source
        node.SourceItem = root->Data.SourceItem;
        node.SourceNode = root->Data.SourceNode;
        root->Children.push_back(node);
    }
}

// Only reads ahead: no nodes are made and ChildrenMade stays as it was, so InitSourceChildren and
// InitDestChildren are still to be called.
void TDPLinkModel::ReadColumnsOf(const std::vector<TDPSourceRoot*>& sources, const std::vector<TDPDestRoot*>& dest) {
    std::vector<IKLR_Relation*> relations;
    relations.reserve(sources.size() + dest.size());
    for (TDPSourceRoot* root : sources)
        if (root && !root->ChildrenMade)
            if (auto* item = dynamic_cast<TDPRelationResultset*>(root->ResultSet())) relations.push_back(item->GetRelation());
    for (TDPDestRoot* root : dest)
        if (root && !root->ChildrenMade) relations.push_back(root->Relation());
    KLR_ReadColumnsOf(relations);
}

void TDPLinkModel::ReadAllColumns() {
    std::vector<TDPSourceRoot*> sources;
    for (auto& root : m_sources) sources.push_back(root.get());
    std::vector<TDPDestRoot*> dest;
    for (auto& root : m_dest) dest.push_back(root.get());
    ReadColumnsOf(sources, dest);
}

void TDPLinkModel::MoveDest(int from, int to) {
    // An index of -1 from IndexOfDest ends here without effect.
    if (from < 0 || from >= DestCount() || to < 0 || to >= DestCount() || from == to) return;
    auto node = std::move(m_dest[size_t(from)]);
    // Erasing first makes "to" the final position: moving 0 to 2 in A B C D gives B C D, then B C
    // A D. Only the owning pointer moves, so TDPDestRoot pointers held elsewhere stay valid.
    m_dest.erase(m_dest.begin() + from);
    m_dest.insert(m_dest.begin() + to, std::move(node));
}

void TDPLinkModel::LinkColumn(TDPDestRoot* table, int columnIndex, TDPResultsetColumn* column) {
    // Mappings are keyed by the source column: it feeds one column of the table only
    for (size_t i = 0; i < table->Children.size(); ++i)
        if (int(i) != columnIndex && table->Children[i].SourceColumn == column) table->Children[i].SourceColumn = nullptr;
    TDestNode& node = table->Children.at(size_t(columnIndex));
    // The node's SourceItem is left alone, so the table must already be linked to the column's
    // result set, by LinkTable or as AcceptDrop checks.
    node.SourceColumn = column;
    node.ConstExpr.clear();
}

void TDPLinkModel::LinkTable(TDPDestRoot* table, TDPSourceRoot* root, bool keepOwnLinks) {
    TDPResultSet* item = root->ResultSet();
    table->Data.SourceItem = item;
    table->Data.SourceNode = root;
    table->Data.SourceColumn = nullptr;
    table->Data.ConstExpr.clear();
    // Comes after the table's own record is set, because nodes made here copy their source from
    // it. The loop below brings nodes made earlier into line.
    InitDestChildren(table);
    for (TDestNode& c : table->Children) {
        c.SourceItem = item;
        c.SourceNode = root;
        // AutoMapSource keeps existing links and constants; a table drop and RestoreTransfer start
        // from empty columns. Even when keeping, a column of another result set is dropped, since
        // a table takes its columns from one source.
        if (!keepOwnLinks) {
            c.SourceColumn = nullptr;
            c.ConstExpr.clear();
        } else if (c.SourceColumn && c.SourceColumn->ResultSet != item) {
            c.SourceColumn = nullptr;
        }
    }
}

TDPDestRoot* TDPLinkModel::AutoMapSource(TDPSourceRoot* root) {
    TDPResultSet* item = root->ResultSet();
    const QString name = item->GetName();
    TDPDestRoot* match = nullptr;
    if (m_matchIndex) {
        match = IndexedMatch(item);
    } else {
        for (auto& t : m_dest) {
            IKLR_Relation* relation = t->Relation();
            if (!relation) continue;
            if (CompareNames(name, relation->GetName()) || CompareNames(name, relation->GetQualifiedName()) ||
                CompareNames(item->GetUnqualifiedName(), relation->GetName())) {
                match = t.get();
                break;
            }
        }
    }
    // Leaves before the source's columns are asked for, so a source without a table costs no
    // column reading and changes no link.
    if (!match) return nullptr;
    InitSourceChildren(root);
    // Constants survive this call, but a column matched by name below loses its constant in
    // LinkColumn.
    LinkTable(match, root, true);
    for (auto& column : item->GetColumns()) {
        const QString columnName = column->GetName();
        for (size_t i = 0; i < match->Children.size(); ++i) {
            IKLR_Column* dest = match->ColumnAt(int(i));
            if (dest && !IsComputed(dest) && CompareNames(columnName, dest->GetName())) {
                LinkColumn(match, int(i), column.get());
                break;
            }
        }
    }
    return match;
}

bool TDPLinkModel::AcceptDrop(TDPDestRoot* table, int columnIndex, TDPResultItem* dragged) {
    if (!table || !dragged) return false;
    // A negative index stands for the table node itself. Only a real table takes a result set;
    // another kind of relation refuses it.
    if (columnIndex < 0) return Supports<IKLR_Table>(table->Data.DestObject.get()) && dynamic_cast<TDPResultSet*>(dragged);
    auto* column = dynamic_cast<TDPResultsetColumn*>(dragged);
    if (!column || columnIndex >= int(table->Children.size())) return false;
    const TDestNode& node = table->Children[size_t(columnIndex)];
    IKLR_Column* dest = table->ColumnAt(columnIndex);
    // The table has to be linked first, and to the very result set the column comes from. A column
    // of a second source is refused even if its name fits.
    return dest && node.SourceItem && column->ResultSet == node.SourceItem && !IsComputed(dest);
}

void TDPLinkModel::DropSourceOnTable(TDPDestRoot* table, TDPSourceRoot* root) {
    LinkTable(table, root, false);
    InitSourceChildren(root);
    auto& columns = root->ResultSet()->GetColumns();
    for (size_t i = 0; i < table->Children.size(); ++i) {
        IKLR_Column* dest = table->ColumnAt(int(i));
        if (!dest || IsComputed(dest)) continue;
        // The loops run the other way round than in AutoMapSource. If source column AB matches
        // both A_B and AB here, LinkColumn moves it on and the later column, AB, keeps it;
        // AutoMapSource stops at the first, A_B.
        for (auto& c : columns)
            if (CompareNames(c->GetName(), dest->GetName())) {
                LinkColumn(table, int(i), c.get());
                break;
            }
    }
}

void TDPLinkModel::DropColumnOnColumn(TDPDestRoot* table, int columnIndex, TDPResultsetColumn* column) {
    if (IsComputed(table->ColumnAt(columnIndex))) return;
    LinkColumn(table, columnIndex, column);
}

void TDPLinkModel::ClearTableMapping(TDPDestRoot* table) {
    table->Data.SourceItem = nullptr;
    table->Data.SourceNode = nullptr;
    for (TDestNode& c : table->Children) ClearDestRecord(c);
}

void TDPLinkModel::ClearTableConsts(TDPDestRoot* table) {
    for (TDestNode& c : table->Children) c.ConstExpr.clear();
}

void TDPLinkModel::ClearColumn(TDPDestRoot* table, int columnIndex) {
    TDestNode& node = table->Children.at(size_t(columnIndex));
    // SourceItem stays, since the table is still linked; the column can take a drop or a constant
    // again.
    node.SourceColumn = nullptr;
    node.ConstExpr.clear();
}

void TDPLinkModel::SetColumnConst(TDPDestRoot* table, int columnIndex, const QString& expression) {
    TDestNode& node = table->Children.at(size_t(columnIndex));
    // An empty expression leaves the column with neither link nor constant, and BuildTransfers
    // then adds nothing for it.
    node.ConstExpr = expression;
    node.SourceColumn = nullptr;
    // The column keeps its table's source item, so the constant joins the table's transfer
    node.SourceItem = table->Data.SourceItem;
    node.SourceNode = table->Data.SourceNode;
}

void TDPLinkModel::ClearMappings() {
    for (auto& t : m_dest) {
        ClearDestRecord(t->Data);
        for (TDestNode& c : t->Children) ClearDestRecord(c);
    }
}

bool TDPLinkModel::IsUnlinkedTable(const TDPDestRoot* table) const {
    if (!table->Data.SourceItem) return false;
    // Constants do not count: a linked table filled by constants alone is still reported as
    // unlinked.
    for (const TDestNode& c : table->Children)
        if (c.SourceColumn) return false;
    return true;
}

void TDPLinkModel::BuildTransfers(TDataPumpProject& project) const {
    // Every SQL source is written as a query, whether or not a table is linked to it.
    for (const auto& item : m_items)
        if (auto* sql = dynamic_cast<TDPSQLResultset*>(item.get())) {
            TDataPumpQuery* q = project.NewQuery();
            q->Name = sql->GetName();
            q->SQL = sql->GetSQL();
        }
    TDataPumpTransfer* current = nullptr;
    auto visit = [&](const TDestNode& node, bool isTable) {
        if (!node.SourceItem) return;
        TDPResultSet* item = node.SourceItem;
        // A table always opens a transfer, so one source linked to two tables gives two transfers
        // with the same SrcName. The table's columns carry the same item, match SrcName and join
        // the transfer just opened.
        if (!current || isTable || (item->GetName() != current->SrcName && item->GetDelimitedName() != current->SrcName)) {
            current = project.NewTransfer();
            if (node.SourceNode) {
                current->OrderBy = node.SourceNode->Data.OrderBy;
                current->Where = node.SourceNode->Data.Where;
            }
        }
        current->SrcName = item->GetDelimitedName();
        // Set for relations only; RestoreTransfer takes an empty SrcTable as the sign of a query
        // source.
        if (dynamic_cast<TDPRelationResultset*>(item)) current->SrcTable = current->SrcName;
        if (isTable) {
            if (auto* object = Supports<IKLR_SchemaObject>(node.DestObject.get()))
                current->DestTable = object->GetQualifiedDelimitedName();
            else
                current->DestTable = node.DestObject->GetDelimitedName();
            return;
        }
        auto* dest = Supports<IKLR_Column>(node.DestObject.get());
        if (!dest) return;
        if (node.SourceColumn)
            current->AddColumnMapping(node.SourceColumn->GetDelimitedName(), dest->GetDelimitedName(), dest->GetAutoInc());
        else if (!node.ConstExpr.isEmpty())
            current->AddColumnConst(dest->GetDelimitedName(), node.ConstExpr, dest->GetAutoInc());
    };
    for (const auto& t : m_dest) {
        // The table goes before its columns, because its visit opens the transfer that they add
        // to.
        visit(t->Data, Supports<IKLR_Table>(t->Data.DestObject.get()) != nullptr);
        if (!t->ChildrenMade) continue;
        for (const TDestNode& c : t->Children) visit(c, false);
    }
}

TDPLinkModel::TLookupScope::TLookupScope(TDPLinkModel& model) : m_model(&model) {
    auto index = std::make_unique<TNameIndex>();
    auto add = [](auto& hash, const QString& name, auto* root) {
        // A root whose plain, delimited and unqualified names are all EMP is entered once under
        // EMP. Entered three times, it would look like several roots and send each lookup to the
        // scan.
        auto& roots = hash[name];
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    };
    for (const auto& r : model.m_sources) {
        TDPResultSet* item = r->ResultSet();
        const QString n = item->GetName();
        add(index->Sources, n, r.get());
        add(index->Sources, item->GetDelimitedName(), r.get());
        add(index->Sources, item->GetUnqualifiedName(), r.get());
    }
    for (const auto& t : model.m_dest) {
        IKLR_Relation* r = t->Relation();
        if (!r) continue;
        // The same four names that ScanDestNode compares; the two must stay alike, or a lookup
        // would answer differently with and without a scope.
        for (const QString& n : {r->GetQualifiedName(), r->GetName(), r->GetDelimitedName(), r->GetQualifiedDelimitedName()})
            add(index->Dest, n, t.get());
    }
    model.m_index = std::move(index);
}

TDPLinkModel::TLookupScope::~TLookupScope() {
    if (m_model) m_model->m_index.reset();
}

TDPSourceRoot* TDPLinkModel::FindSourceNode(const QString& name) const {
    if (m_index) {
        // One root of that name: it; several: the first in the tree's order, as the scan finds it
        auto it = m_index->Sources.constFind(name);
        if (it == m_index->Sources.constEnd()) return nullptr;
        if (it->size() == 1) return it->front();
    }
    // Also reached with an index when several roots share the name. RestoreTransfer moves tables
    // while a scope lives, so the order inside the index may be out of date; the scan goes by the
    // present order.
    return ScanSourceNode(name);
}

TDPDestRoot* TDPLinkModel::FindDestNode(const QString& name) const {
    if (m_index) {
        auto it = m_index->Dest.constFind(name);
        if (it == m_index->Dest.constEnd()) return nullptr;
        if (it->size() == 1) return it->front();
    }
    return ScanDestNode(name);
}

TDPSourceRoot* TDPLinkModel::ScanSourceNode(const QString& name) const {
    for (const auto& r : m_sources) {
        TDPResultSet* item = r->ResultSet();
        const QString n = item->GetName();
        if (n == name || item->GetDelimitedName() == name || item->GetUnqualifiedName() == name) return r.get();
    }
    return nullptr;
}

TDPSourceRoot* TDPLinkModel::FindSQLSource(const QString& name) const {
    // Restricted to SQL sources, so a table of the same name is passed over.
    for (const auto& r : m_sources)
        if (dynamic_cast<TDPSQLResultset*>(r->ResultSet()) && r->ResultSet()->GetName() == name) return r.get();
    return nullptr;
}

TDPDestRoot* TDPLinkModel::ScanDestNode(const QString& name) const {
    for (const auto& t : m_dest) {
        IKLR_Relation* r = t->Relation();
        if (!r) continue;
        // The project stores the qualified delimited name, so it is compared too
        if (r->GetQualifiedName() == name || r->GetName() == name || r->GetDelimitedName() == name ||
            r->GetQualifiedDelimitedName() == name)
            return t.get();
    }
    return nullptr;
}

int TDPLinkModel::FindSourceChild(TDPSourceRoot* root, const QString& name) {
    // The search needs the nodes, so the first call for a root may read its columns.
    InitSourceChildren(root);
    for (size_t i = 0; i < root->Children.size(); ++i) {
        TDPResultItem* item = root->Children[i].Item;
        if (item->GetName() == name || item->GetDelimitedName() == name) return int(i);
    }
    return -1;
}

int TDPLinkModel::FindDestChild(TDPDestRoot* table, const QString& name) {
    InitDestChildren(table);
    for (size_t i = 0; i < table->Children.size(); ++i) {
        IKLR_BaseInterface* c = table->Children[i].DestObject.get();
        if (c && (c->GetName() == name || c->GetDelimitedName() == name)) return int(i);
    }
    return -1;
}

bool TDPLinkModel::RestoreTransfer(const TDataPumpTransfer& transfer) {
    // A query source is named by SrcName; its SrcTable is empty
    TDPSourceRoot* source = transfer.SrcTable.isEmpty() ? FindSQLSource(transfer.SrcName) : FindSourceNode(transfer.SrcTable);
    TDPDestRoot* table = FindDestNode(transfer.DestTable);
    // Both ends are looked up before anything is changed, so a false result leaves the existing
    // links as they were.
    if (!source || !table) return false;
    InitSourceChildren(source);
    LinkTable(table, source, false);
    source->Data.OrderBy = transfer.OrderBy;
    source->Data.Where = transfer.Where;
    const KStringList& mappings = transfer.ColumnMappings;
    for (int i = 0; i < mappings.Count(); ++i) {
        // The name part is the source column and the value part the destination column. A pair
        // with either side not found is skipped; the other pairs are still restored and the result
        // stays true.
        const int s = FindSourceChild(source, mappings.Names(i));
        const int d = FindDestChild(table, mappings.ValueFromIndex(i));
        if (s >= 0 && d >= 0)
            LinkColumn(table, d, static_cast<TDPResultsetColumn*>(source->Children[size_t(s)].Item));
    }
    // Constants are keyed by the destination column. They come after the mappings, so a column
    // named in both ends with the constant.
    const KStringList& consts = transfer.ColumnConsts;
    for (int i = 0; i < consts.Count(); ++i) {
        const int d = FindDestChild(table, consts.Names(i));
        if (d >= 0) SetColumnConst(table, d, consts.ValueFromIndex(i));
    }
    // Each restored table goes to the top, so restoring T1, T2, T3 in that order leaves T3, T2,
    // T1. Going through the transfers from last to first keeps their order.
    MoveDest(IndexOfDest(table), 0);
    return true;
}
