/*
 * Answers requests for GUI parts by looking them up in the rows of the table handed over at
 * construction, which this code only reads. Each request first has its category checked, then its
 * identifier looked up, and the row's maker builds the result. A listed row with an empty maker
 * gives nil, while a missing row normally ends in an exception, so callers can tell "not available
 * here" from "wrong number". Query builder dialect requests and database-level requests can also
 * answer nil without a row.
 */
#include "uKLR_TableGUIFactory.h"

#include <algorithm>

#include "uKLR_Exceptions.h"

namespace {

// The creating routine's name in the refusal of an unknown identifier of a category
QString MakerName(int category) {
    switch (category) {
    case GUICategory::EditorPages: return QStringLiteral(".CreateEditorFrame");
    case GUICategory::Login: return QStringLiteral(".CreateLoginFrame");
    case GUICategory::Management: return QStringLiteral(".CreateManagementFrame");
    case GUICategory::Tools: return QStringLiteral(".CreateToolsFrame");
    default: return QString();
    }
}

}  // namespace

void TTableGUIFactory::Refuse(const QString& text) const { throw Exception(text); }

// The first matching row wins, so a second row with the same pair is never reached. The pointer
// refers into the table's own vector and holds only while that vector is unchanged.
const TGUIFactoryTable::TFrameRow* TTableGUIFactory::Find(int category, int identifier) const {
    for (const TGUIFactoryTable::TFrameRow& row : m_table.Frames)
        if (row.Category == category && row.Identifier == identifier) return &row;
    return nullptr;
}

TObject* TTableGUIFactory::GetGUIFunctionality(int category, int identifier) {
    if (category != GUICategory::Functionality)
        Refuse(m_table.FunctionCategoryRefusal ? m_table.FunctionCategoryRefusal(category)
                                               : QStringLiteral("Category not recognized in ") + m_table.FactoryName);
    // Rows here carry no category of their own, because only Functionality gets past the check
    // above.
    for (const TGUIFactoryTable::TObjectRow& row : m_table.Functions)
        if (row.Identifier == identifier) return row.Make ? row.Make() : nullptr;
    Refuse(m_table.FunctionIdentifierRefusal ? m_table.FunctionIdentifierRefusal(identifier)
                                             : QStringLiteral("ObjectID not recognized in ") + m_table.FactoryName);
}

QWidget* TTableGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    // The query builder's dialect: answered where the module lists it, else nil
    if (category == GUICategory::Functionality) {
        const TGUIFactoryTable::TFrameRow* row = Find(category, identifier);
        return row && row->Make ? row->Make(owner, schema) : nullptr;
    }
    // This test comes before the lookup, so a Login row in the table is still refused when asked
    // for with a schema.
    if (std::find(m_table.SchemaCategories.begin(), m_table.SchemaCategories.end(), category) == m_table.SchemaCategories.end())
        Refuse(QStringLiteral("GUI Category not recognized in ") + m_table.FactoryName);
    const TGUIFactoryTable::TFrameRow* row = Find(category, identifier);
    if (!row) {
        // With the flag set, editor page 12 gives "ComponentID (12) not recognized in ...", while
        // an unknown tools identifier 12 gives the text without the number.
        const QString id = m_table.EditorRefusalNamesIdentifier && category == GUICategory::EditorPages
                               ? QStringLiteral("(%1) ").arg(identifier)
                               : QString();
        Refuse(QStringLiteral("ComponentID %1not recognized in ").arg(id) + m_table.FactoryName + MakerName(category));
    }
    return row->Make ? row->Make(owner, schema) : nullptr;
}

QWidget* TTableGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Database* database, int category, int identifier) {
    // Once there is a database row, DatabaseLevelRefused is no longer consulted; it decides only
    // for an empty list.
    if (!m_table.DatabaseFrames.empty()) {
        if (category != GUICategory::EditorPages) Refuse(QStringLiteral("GUI Category not recognized in ") + m_table.FactoryName);
        for (const TGUIFactoryTable::TDatabaseRow& row : m_table.DatabaseFrames)
            if (row.Identifier == identifier) return row.Make ? row.Make(owner, database) : nullptr;
        Refuse(QStringLiteral("ComponentID not recognized in ") + m_table.FactoryName);
    }
    if (m_table.DatabaseLevelRefused) Refuse(QStringLiteral("Abstract error"));
    return nullptr;
}

QWidget* TTableGUIFactory::GetGUIComponent(QWidget* owner, int category, int identifier) {
    if (category != GUICategory::Login && category != GUICategory::Management)
        Refuse(QStringLiteral("GUI Category not recognized in ") + m_table.FactoryName + m_table.NoSchemaCategorySuffix);
    const TGUIFactoryTable::TFrameRow* row = Find(category, identifier);
    if (!row)
        Refuse(QStringLiteral("ComponentID not recognized in ") + m_table.FactoryName + MakerName(category));
    // Management rows serve requests with and without a schema, so their makers must accept a null
    // schema.
    return row->Make ? row->Make(owner, nullptr) : nullptr;
}
