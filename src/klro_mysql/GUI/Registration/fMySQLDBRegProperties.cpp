/*
 * Lets the user pick the default table type of a registered database and keeps it in the
 * registration options under one key. GetAttributes asks the server for its engines once and fills
 * the box with them, or leaves the fixed list in place. The flag m_serverEngines records which
 * list is shown, and SetAttributes uses it to choose between storing a name and storing an index.
 * Both forms can turn up when options are loaded again, so EngineOfOption translates either into a
 * position in the current engine list.
 */
#include "fMySQLDBRegProperties.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>

#include <memory>

#include "KPrompter.h"
#include "uKLR_Connection.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Statement.h"
#include "uMySQLServerRegistration.h"
#include "uMySQLTableTypes.h"

namespace {

const QString kTableType = QStringLiteral("REGOPTION.MYSQL.DEFAULT_TABLETYPE");

// The engines of the fixed list by their index, the numbers older registrations keep
const TMyTableType kListedTypes[] = {ttBerkeleyDB, ttInnoDB, ttMyISAM, ttMerge, ttHeap, ttISAM};

// The index of the server's engine that the stored option names: an engine's name, or a number
// of the fixed list; -1 when it names none of them, or is the 2 (MyISAM) every registration got
// before the server was asked, which counts as no choice
int EngineOfOption(const QStringList& engines, const QString& option) {
    // Text that is not a whole number is taken as an engine name and compared without regard to
    // case, so "innodb" finds InnoDB.
    const QString text = option.trimmed();
    bool number = false;
    const int n = text.toInt(&number);
    if (!number) {
        for (int i = 0; i < engines.size(); ++i)
            if (engines[i].compare(text, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // The range check protects the array access below. A stored "1" becomes ttInnoDB and gives the
    // position of the first server engine of that type, whatever that position is; a stored "9" is
    // out of range and gives -1.
    if (n == 2 || n < 0 || n >= int(std::size(kListedTypes))) return -1;
    for (int i = 0; i < engines.size(); ++i)
        if (MyTableTypeFromEngine(engines[i]) == kListedTypes[n]) return i;
    return -1;
}

}  // namespace

bool TfrmMySQLDBRegPropertiesFrame::ReadServerEngines(TAvailableDatabase* database, QStringList& engines, QString& serverDefault) {
    TMySQLServerRegistration* server = database ? database->MySQLServer() : nullptr;
    if (!server) return false;
    // Both results are emptied first, so nothing from an earlier call is mixed in. They stay
    // untouched when there is no server.
    engines.clear();
    serverDefault.clear();
    try {
        std::unique_ptr<TKLR_Connection> connection(server->GetServerConnection());
        connection->Connect();
        {
            // The inner block destroys the cursor before the connection is disconnected.
            std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(connection.get()));
            cursor->GetSQL().SetText(QStringLiteral("SHOW ENGINES"));
            cursor->Open();
            while (!cursor->GetEof()) {
                const QString engine = cursor->GetFieldAsStringByName(QStringLiteral("Engine"));
                const QString support = cursor->GetFieldAsStringByName(QStringLiteral("Support")).toUpper();
                // Engines with any other support value, such as NO or DISABLED, are left out. The
                // default engine enters the list too, so its name can be found there later.
                if (support == QLatin1String("YES") || support == QLatin1String("DEFAULT")) engines << engine;
                if (support == QLatin1String("DEFAULT")) serverDefault = engine;
                cursor->Next();
            }
            cursor->Close();
        }
        connection->Disconnect();
    } catch (const std::exception&) {
        // The server cannot be asked now: the fixed list stands in
        engines.clear();
        serverDefault.clear();
        return false;
    }
    // An answer without a usable engine counts as a failure, so the caller keeps the fixed list
    // and never shows an empty box.
    return !engines.isEmpty();
}

const QStringList& TfrmMySQLDBRegPropertiesFrame::TableTypes() {
    // The order must match kListedTypes entry by entry, because the index is what gets stored:
    // InnoDB is 1 here and ttInnoDB is 1 there.
    static const QStringList items = {QStringLiteral("Berkeley DB"), QStringLiteral("InnoDB"), QStringLiteral("MyISAM"),
                                      QStringLiteral("Merge"),       QStringLiteral("Heap"),   QStringLiteral("ISAM")};
    return items;
}

TfrmMySQLDBRegPropertiesFrame::TfrmMySQLDBRegPropertiesFrame(QWidget* owner) : TfrmDBRegOptionsFrame(owner) {
    setObjectName(QStringLiteral("frmMySQLDBRegPropertiesFrame"));
    cbMyTabletype = new QComboBox(GeneralLayout()->parentWidget());
    cbMyTabletype->setObjectName(QStringLiteral("cbMyTabletype"));
    cbMyTabletype->addItems(TableTypes());
    GeneralLayout()->insertRow(0, tr("Default table type:"), cbMyTabletype);
}

void TfrmMySQLDBRegPropertiesFrame::GetAttributes() {
    TfrmDBRegOptionsFrame::GetAttributes();
    if (!Database()) return;
    // Set before the attempt, so a server that could not be reached is not asked again by this
    // frame, and later calls do not refill the box.
    if (!m_enginesRead) {
        m_enginesRead = true;
        // If the object is not a TAvailableDatabase the cast gives null, ReadServerEngines answers
        // false and the fixed list stays.
        m_serverEngines = ReadServerEngines(dynamic_cast<TAvailableDatabase*>(Database()), m_engines, m_serverDefault);
        if (m_serverEngines) {
            cbMyTabletype->clear();
            cbMyTabletype->addItems(m_engines);
        }
    }
    if (m_serverEngines) {
        int index = EngineOfOption(m_engines, Database()->RegistrationOptions().Values(kTableType));
        // A stored choice the server does not offer falls back to its default engine. If the
        // server named no default, indexOf gives -1 and nothing is selected.
        if (index < 0) index = m_engines.indexOf(m_serverDefault);
        cbMyTabletype->setCurrentIndex(index);
        return;
    }
    // In the fixed list 2 is MyISAM, the value passed as the fallback. An index outside the six
    // entries, such as 7, clears the selection.
    const int index = IntOption(Database()->RegistrationOptions().Values(kTableType), 2);
    cbMyTabletype->setCurrentIndex(index >= 0 && index < cbMyTabletype->count() ? index : -1);
}

void TfrmMySQLDBRegPropertiesFrame::SetAttributes() {
    TfrmDBRegOptionsFrame::SetAttributes();
    if (!Database()) return;
    // The server's engine by its name; the fixed list's by its number
    Database()->RegistrationOptions().SetValue(kTableType, m_serverEngines ? cbMyTabletype->currentText()
                                                                           : QString::number(cbMyTabletype->currentIndex()));
}

TfrmMySQLDBRegProperties::TfrmMySQLDBRegProperties(QWidget* owner, TAvailableDatabase* database)
    : TfrmDBRegOptionsDialog(owner, 402010) {
    setObjectName(QStringLiteral("frmMySQLDBRegProperties"));
    m_frame = KLR_CreateForm<TfrmMySQLDBRegPropertiesFrame>(pnlBody);
    SetFrame(m_frame, database);
}

bool TfrmMySQLDBRegProperties::ClassExecute(QWidget* owner, TAvailableDatabase* database) {
    return Execute<TfrmMySQLDBRegProperties>(owner, database);
}
