/*
 * Turns a caught exception into its message text and a name read from a file into an SQL
 * identifier. The connection's server type and dialect decide the quoting, unless a schema is
 * given to do it.
 */
#include "uEximNames.h"

#include "tvXMLParser.h"
#include "uKLR_Connection.h"
#include "uKLR_DataSetResolver.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_Exceptions.h"

// Rethrows the exception to sort it by type, so the pointer must not be null. The first matching
// handler wins, hence the order from specific to general.
QString EximMessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const EtvXMLError& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString EximSQLName(const QString& name, TKLR_Connection* connection, IKLR_Schema* schema) {
    if (name.isEmpty()) throw Exception(QStringLiteral("A table or column name in the file is empty."));
    bool plain = name.front().isLetter() && name.front().unicode() < 128;
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127)
        {
            QString shown = name;
            // The message shows a copy with "?" in place of the control characters.
            for (QChar& k : shown)
                if (k.unicode() < 32 || k.unicode() == 127) k = QLatin1Char('?');
            throw Exception(QStringLiteral("The table or column name \"%1\" in the file holds a control character.").arg(shown));
        }
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'))) plain = false;
    }
    QChar open = QLatin1Char('"'), close = QLatin1Char('"');
    if (connection) {
        switch (connection->GetConnectionType()) {
        case ctMySQL: open = close = QLatin1Char('`'); break;
        case ctMSSQL: open = QLatin1Char('['); close = QLatin1Char(']'); break;
        case ctInterBase: case ctFirebird:
            // This case is settled before the schema is asked: in dialect 1, CUST_1 comes back
            // bare, while "1CUST" or "my col" raises.
            if (connection->GetSQLDialect() < 3) {
                if (plain) return name;
                throw Exception(QStringLiteral("The name \"%1\" needs quoting, which SQL dialect %2 does not allow.")
                                    .arg(name).arg(connection->GetSQLDialect()));
            }
            break;
        default: break;
        }
    }
    if (schema) return schema->GetObjectDelimitedName(name, false);
    return KQuoteIdentifier(name, open, close);
}
