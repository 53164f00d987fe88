/*
 * Makes a module's windows and objects from a table: a category and an identifier select a row,
 * and the row's Make creates the result. What an unknown request gets depends on the entry point:
 * most refusals throw an Exception that names the factory, while some lookups answer with null. A
 * row that exists but has no Make also gives null.
 */
#include "uIBFGUIFactory.h"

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

// Does not return, and the callers build on that: they use the row after a failed lookup was
// refused, without another test.
void TIBFGUIFactory::Refuse(const QString& text) const { throw Exception(text); }

const TIBFGUITable::TFrameRow* TIBFGUIFactory::Find(int category, int identifier) const {
    // The first match wins if a pair is listed twice. The result points into the table and is not
    // the caller's to delete.
    for (const TIBFGUITable::TFrameRow& row : m_table.Frames)
        if (row.Category == category && row.Identifier == identifier) return &row;
    return nullptr;
}

TObject* TIBFGUIFactory::GetGUIFunctionality(int category, int identifier) {
    if (category != GUICategory::Functionality) Refuse(QStringLiteral("Category not recognized in ") + m_table.FactoryName);
    for (const TIBFGUITable::TObjectRow& row : m_table.Functions)
        if (row.Identifier == identifier) return row.Make ? row.Make() : nullptr;
    Refuse(QStringLiteral("ObjectID not recognized in ") + m_table.FactoryName);
}

// Login is refused here although the table may hold such rows; they are reached through the
// overload without a schema.
QWidget* TIBFGUIFactory::GetGUIComponent(QWidget* owner, IKLR_Schema* schema, int category, int identifier) {
    switch (category) {
    case GUICategory::EditorPages:
    case GUICategory::Management:
    case GUICategory::Tools:
        break;
    // The query builder's dialect: answered where the module lists it, else nil
    case GUICategory::Functionality: {
        const TIBFGUITable::TFrameRow* row = Find(category, identifier);
        return row && row->Make ? row->Make(owner, schema) : nullptr;
    }
    default: Refuse(QStringLiteral("GUI Category not recognized in ") + m_table.FactoryName);
    }
    const TIBFGUITable::TFrameRow* row = Find(category, identifier);
    if (!row)
        Refuse(QStringLiteral("ComponentID not recognized in ") + m_table.FactoryName + MakerName(category));
    return row->Make ? row->Make(owner, schema) : nullptr;
}

QWidget* TIBFGUIFactory::GetGUIComponent(QWidget*, IKLR_Database*, int, int) {
    // No component is made at database level; the table only decides between an exception and
    // null.
    if (m_table.DatabaseLevelRefused) Refuse(QStringLiteral("Abstract error"));
    return nullptr;
}

QWidget* TIBFGUIFactory::GetGUIComponent(QWidget* owner, int category, int identifier) {
    if (category != GUICategory::Login && category != GUICategory::Management)
        Refuse(QStringLiteral("GUI Category not recognized in ") + m_table.FactoryName + m_table.NoSchemaCategorySuffix);
    const TIBFGUITable::TFrameRow* row = Find(category, identifier);
    if (!row)
        Refuse(QStringLiteral("ComponentID not recognized in ") + m_table.FactoryName + MakerName(category));
    // Management rows can be reached through both overloads, so their Make has to cope with a null
    // schema.
    return row->Make ? row->Make(owner, nullptr) : nullptr;
}
