/*
 * Keeps a MySQL view's query text and characteristics in step with the server's definition and
 * writes them back as statements. Text read from the server is taken apart by
 * MySQLViewSourceFromCreate for the query and by ApplyCreateText for the words before VIEW. In the
 * other direction, Statement joins a CREATE or ALTER head, the name, the column clause and the
 * query. Copies carry the algorithm and security along with the state the base class copies.
 */
#include "uMySQLView.h"

#include <QtCore/QRegularExpression>

#include "uKLR_DDLList.h"

template class klrmodel::TViewT<TMySQLRelation, TMySQLModule>;

namespace {
const QString kViewLineBreak = QStringLiteral("\r\n");
}

QString MySQLViewSourceFromCreate(const QString& createText, const QString& delimitedName) {
    // The server writes the name backquoted, maybe after the database's: start after it
    int from = 0;
    // One backquote is stripped from either end and one put back, so a bare name and a backquoted
    // one both become the form the server writes.
    const QString quoted = QLatin1Char('`') + QString(delimitedName).remove(QRegularExpression(QStringLiteral("^`|`$"))) + QLatin1Char('`');
    const int at = createText.indexOf(quoted);
    if (at >= 0) from = at + quoted.size();
    // With "CREATE VIEW `db`.`v` AS select 1" and the name v, the search starts behind `v` and the
    // result is "select 1". If the name is not found, it starts at the beginning of the text; if
    // no "AS " follows, the whole text is returned trimmed.
    const int as = createText.indexOf(QLatin1String("AS "), from);
    if (as < 0) return createText.trimmed();
    return createText.mid(as + 3).trimmed();
}

TMySQLView::TMySQLView() = default;
TMySQLView::~TMySQLView() = default;

void TMySQLView::SetViewSource(const KStringList& lines) {
    // Only the comparison ignores outer blanks: a text that does differ is stored as given, and
    // Statement trims it when writing.
    if (lines.Text().trimmed() == m_s.Text().trimmed()) return;
    m_s.Assign(lines);
    Changed();
}

void TMySQLView::ApplyCreateText(const QString& createText) {
    // Before the name: "CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`h` SQL SECURITY DEFINER VIEW"
    const int view = createText.indexOf(QLatin1String(" VIEW "), 0, Qt::CaseInsensitive);
    // Cutting the text off at VIEW keeps words in the query from being read as characteristics.
    // Without " VIEW " the head is empty, neither pattern matches, and both values are reset to
    // empty.
    const QString head = view < 0 ? QString() : createText.left(view + 1);
    const QRegularExpressionMatch algorithm =
        QRegularExpression(QStringLiteral("\\bALGORITHM\\s*=\\s*(\\w+)"), QRegularExpression::CaseInsensitiveOption).match(head);
    const QRegularExpressionMatch security =
        QRegularExpression(QStringLiteral("\\bSQL\\s+SECURITY\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption).match(head);
    // Upper case matters because Characteristics compares with "UNDEFINED" and "DEFINER" exactly.
    SetAlgorithm(algorithm.hasMatch() ? algorithm.captured(1).toUpper() : QString());
    SetSecurity(security.hasMatch() ? security.captured(1).toUpper() : QString());
}

TKLR_InterfaceList* TMySQLView::GetDependencies() {
    // The list stays empty and is made once, so a caller gets a list owned by the view and not a
    // null pointer.
    if (!m_dependencies) m_dependencies = std::make_unique<TKLR_InterfaceList>(otUnknown);
    return m_dependencies.get();
}

TKLR_InterfaceList* TMySQLView::GetDependsOn() {
    // Each call builds a new list and destroys the previous one, so a pointer from an earlier call
    // must not be kept.
    m_dependsOn = std::make_unique<TKLR_InterfaceList>(otUnknown);
    IKLR_Schema* schema = GetSchema();
    TKLR_InterfaceList* views = schema ? schema->GetViews() : nullptr;
    const QString source = m_s.Text();
    for (int i = 0; views && i < views->Count(); ++i) {
        IKLR_BaseInterface* view = views->Get(i);
        // The view itself is among the schema's views and would otherwise be listed as its own
        // dependency if its query held its name.
        if (view->GetImplementor() == this) continue;
        if (source.contains(MySQLBackquotedName(view->GetName()))) m_dependsOn->Add(view);
    }
    return m_dependsOn.get();
}

// The result is either empty or ends with a blank, so the callers can put "VIEW " straight after
// it. MERGE with DEFINER, for example, gives "ALGORITHM=MERGE " alone.
QString TMySQLView::Characteristics() const {
    // The server's defaults (UNDEFINED, DEFINER) go without saying
    QString text;
    if (!m_algorithm.isEmpty() && m_algorithm != QLatin1String("UNDEFINED")) text += QStringLiteral("ALGORITHM=") + m_algorithm + QLatin1Char(' ');
    if (!m_security.isEmpty() && m_security != QLatin1String("DEFINER")) text += QStringLiteral("SQL SECURITY ") + m_security + QLatin1Char(' ');
    return text;
}

QString TMySQLView::GetColumnClause() {
    TKLR_InterfaceList* columns = GetColumns();
    // Without columns the clause is just AS, which leaves the server to name the columns from the
    // query.
    if (columns->Count() == 0) return QStringLiteral(" AS") + kViewLineBreak;
    IKLR_Schema* schema = GetSchema();
    QString text = QLatin1Char('(') + kViewLineBreak;
    for (int i = 0; i < columns->Count(); ++i) {
        const QString delimited = TMySQLModule::Delimited(schema, columns->Get(i)->GetName());
        // Every column but the last gets a comma, so columns a and b come out as "(", " a,", " b"
        // and ") AS" on four lines.
        text += QLatin1Char(' ') + delimited + (i < columns->Count() - 1 ? QStringLiteral(",") : QString()) + kViewLineBreak;
    }
    return text + QStringLiteral(") AS") + kViewLineBreak;
}

QString TMySQLView::Statement(const QString& head) {
    return head + GetDelimitedName() + kViewLineBreak + GetColumnClause() + m_s.Text().trimmed();
}

void TMySQLView::Loaded() {
    // A view just created reads its columns from the server again
    if (IsNew()) DropColumns();
    TViewT::Loaded();
}

IKLR_BaseInterface* TMySQLView::Copy() {
    IKLR_BaseInterface* copyIntf = TViewT::Copy();
    auto* copy = dynamic_cast<TMySQLView*>(copyIntf->GetImplementor());
    // The fields are set directly, without the setters that tell of a change, and between Loading
    // and Loaded, so that they belong to the copy's loaded state.
    copy->Loading();
    copy->m_algorithm = m_algorithm;
    copy->m_security = m_security;
    copy->Loaded();
    return copyIntf;
}

void TMySQLView::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    TViewT::ModifyFromChangedCopy(copyIntf);
    auto* copy = dynamic_cast<TMySQLView*>(copyIntf->GetImplementor());
    if (!copy) return;
    SetAlgorithm(copy->m_algorithm);
    SetSecurity(copy->m_security);
    // The column order is taken over only if both sides already have their columns; asking for
    // them otherwise would build them just for this.
    if (ColumnsBuilt() && copy->ColumnsBuilt()) GetColumns()->SortAsList(copy->GetColumns());
}

TDDLList* TMySQLView::ExtractDDL(TMetadataExtractOptions options) {
    TViewT::ExtractDDL(options);
    const QString terminator = options.Contains(meoScript) ? QStringLiteral(";") + kViewLineBreak : QString();
    // The alter statement replaces the create statement here; a changed view is not dropped first.
    if (options.Contains(meoModified)) AddDDLItem(GetAlterSQL() + terminator, QStringLiteral("Alter View"));
    else AddDDLItem(GetCreateSQL() + terminator, QStringLiteral("Create View"));
    return GetDDL();
}

TSearchResults* TMySQLView::Search(const QString& text, TFindOptions options) {
    if (!m_searchResults) m_searchResults = std::make_unique<TSearchResults>();
    SearchNameAndColumns(*m_searchResults, text, options);
    const bool cs = options.Contains(foCaseSensitive);
    // Without foCaseSensitive both the search text and each line are put in upper case before they
    // are compared.
    const auto norm = [&](const QString& s) { return cs ? s : s.toUpper(); };
    const QString needle = norm(text);
    // The index counts from 0, but the reported source line counts from 1.
    for (int i = 0; i < m_s.Count(); ++i)
        if (norm(m_s[i]).contains(needle)) m_searchResults->AddResult(this, srSource, nullptr, i + 1, m_s[i]);
    return m_searchResults.get();
}
