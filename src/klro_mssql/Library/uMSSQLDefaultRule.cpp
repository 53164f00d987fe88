/*
 * Keeps the text of a default or rule without its CREATE header and builds the statements of a
 * script from it. The header is cut while the object loads, and GetCreateSQL puts a new one in
 * front of the remaining text, so both sides must agree that the stored text starts after the AS.
 * ExtractDDL turns the statements into ordered items, which differ between a new object and an
 * edited one.
 */
#include "uMSSQLDefaultRule.h"

#include "uKLR_DDLList.h"

QString TMSSQLTextObject::WithoutHeader(const QString& definition, const QString& objectName) {
    // searched without regard to case in the text without its leading blanks (an upper-cased
    // copy may differ in length)
    qsizetype start = 0;
    while (start < definition.size() && definition.at(start).isSpace()) ++start;
    const QString text = definition.mid(start);
    if (!text.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)) return definition;
    // Position 6 skips the word CREATE. For r_has in "CREATE RULE dbo.r_has AS @v > 0" the name is
    // at 16, the search for AS goes on from 21 and finds 22, and the text from 25 on, "@v > 0", is
    // kept. A search from the start would stop at 19, inside the name.
    const qsizetype name = text.indexOf(objectName, 6, Qt::CaseInsensitive);
    const qsizetype from = name >= 0 ? name + objectName.size() : objectName.size();
    const qsizetype as = text.indexOf(QLatin1String("AS"), from, Qt::CaseInsensitive);
    if (as < 0) return definition;
    // the AS and the one character after it
    return text.mid(as + 3);
}

void TMSSQLTextObject::SetText(const QString& value) {
    if (value == m_text) return;
    // Outside loading the value is kept whole, even if it starts with CREATE.
    m_text = IsLoading() ? WithoutHeader(value, GetName()) : value;
    Changed();
}

IKLR_BaseInterface* TMSSQLTextObject::Copy() {
    IKLR_BaseInterface* result = TMSSQLDBObject::Copy();
    if (auto* copy = dynamic_cast<TMSSQLTextObject*>(result ? result->GetImplementor() : nullptr)) {
        copy->Loading();
        // the text as it stands: it has no header to cut any more
        copy->m_text = m_text;
        copy->Loaded();
    }
    return result;
}

void TMSSQLTextObject::ModifyFromChangedCopy(IKLR_BaseInterface* copy) {
    TMSSQLDBObject::ModifyFromChangedCopy(copy);
    if (auto* c = dynamic_cast<TMSSQLTextObject*>(copy ? copy->GetImplementor() : nullptr)) m_text = c->m_text;
}

TMessageList* TMSSQLTextObject::SaveMessages() {
    TMSSQLDBObject::SaveMessages();
    if (m_text.isEmpty()) AddMessage(mlError, QString::fromLatin1(EmptyTextMessage()));
    return Messages();
}

QString TMSSQLDefault::GetCreateSQL() { return QStringLiteral("CREATE DEFAULT ") + GetQualifiedDelimitedName() + QStringLiteral(" AS ") + Text(); }

QString TMSSQLDefault::GetDropSQL() { return QStringLiteral("DROP DEFAULT ") + GetQualifiedDelimitedName(); }

TDDLList* TMSSQLDefault::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLDBObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    // The drop has to precede the create, because the old default still holds the name.
    if (options.Contains(meoModified)) AddDDLItem(GetDropSQL() + end, QStringLiteral("Drop Default"));
    AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create Default"));
    return list;
}

QString TMSSQLRule::GetCreateSQL() { return QStringLiteral("CREATE RULE ") + GetQualifiedDelimitedName() + QStringLiteral(" AS ") + Text(); }

QString TMSSQLRule::GetDropSQL() { return QStringLiteral("DROP RULE ") + GetQualifiedDelimitedName(); }

TDDLList* TMSSQLRule::ExtractDDL(TMetadataExtractOptions options) {
    TDDLList* list = TMSSQLDBObject::ExtractDDL(options);
    const QString end = MSSQLScriptTerminator(options);
    if (!options.Contains(meoModified)) {
        AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create Rule"));
        return list;
    }
    const TMSSQLRecreation r =
        MSSQLRecreationStatements(this, QString::fromLatin1(TemporaryName), QStringLiteral("RULE"), end, false);
    // Moving the old rule aside frees its name for the CREATE that follows. The closing statement
    // must stay last, since its outcome depends on whether that CREATE succeeded.
    AddDDLItem(r.MoveAside, QStringLiteral("Rename Rule"));
    AddDDLItem(GetCreateSQL() + end, QStringLiteral("Create Rule"));
    AddDDLItem(r.DropOrRestore, QStringLiteral("Rename Rule"));
    return list;
}
