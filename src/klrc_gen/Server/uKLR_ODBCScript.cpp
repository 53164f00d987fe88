/*
 * Runs a script of SQL statements in order on one statement object. Execute rewinds the line index
 * and then alternates between ReadNextBatch, which cuts the next statement out of m_script and
 * moves m_line past it, and running that statement. Echoes, row counts and errors leave as server
 * output. The statement and skip events can step in before a run, and after an error goOn decides
 * whether the loop continues.
 */
#include "uKLR_ODBCScript.h"

#include <QtCore/QElapsedTimer>

#include "uKLR_ConnectivityFactory.h"
#include "uKLR_PasswordMask.h"
#include "uKLR_Statement.h"
#include "uSQLTokenizer.h"

namespace {
// Exception carries its text as a QString, taken unchanged; other standard exceptions give only
// bytes, which are read as UTF-8.
QString ScriptMessageOf(const std::exception& e) {
    if (auto* x = dynamic_cast<const Exception*>(&e)) return x->Message();
    return QString::fromUtf8(e.what());
}
}  // namespace

TKLR_BatchScript::TKLR_BatchScript(TKLR_ScriptRules rules)
    : m_rules(std::move(rules)), m_tokenizer(TTokenizer::Create<TSQLTokenizer>()) {
    // ReadNextBatch compares this mark with an upper-cased line, so "go" must be stored as "GO" to
    // match at all.
    m_rules.EndLine = m_rules.EndLine.toUpper();
}

// Defined here because the header only forward-declares both held types, and unique_ptr needs them
// complete to delete them.
TKLR_BatchScript::~TKLR_BatchScript() {
    m_tokenizer.reset();
    m_statement.reset();
}

QString TKLR_BatchScript::ReadNextBatch() {
    QString batch;
    bool ended = false, inBody = false, semicolonEnds = true;
    const int count = m_script.Count();
    while (m_line < count && !ended) {
        const bool endLine = m_script[m_line].toUpper().trimmed() == m_rules.EndLine;
        // The ";" test looks at the lines gathered so far, before the current one is added. With
        // "select 1;" and "select 2;" the second pass stops at line index 1 and leaves that line
        // for the next call. A ";" in the middle of a line splits nothing.
        ended = endLine || (semicolonEnds && batch.trimmed().endsWith(QLatin1Char(';')));
        if (ended) {
            // Only an end line is used up here. After "select 1;" it is consumed together with the
            // statement, so no empty batch follows.
            if (endLine) ++m_line;
        } else {
            batch += m_script[m_line] + QLatin1String("\r\n");
            ++m_line;
        }
        if (!batch.isEmpty() && !inBody) {
            m_tokenizer->SetCurrentData(batch);
            // The whole batch is tokenized again after each line, since an opening phrase may be
            // spread over several lines.
            TTokenString tokens(*m_tokenizer, {tsoSkipWhitespace, tsoSkipComment});
            // If the last token is quoted, a ";" at the end of the text is no token of its own and
            // must not end the statement.
            semicolonEnds = !(tokens.Count() > 1 && tokens[tokens.Count() - 1]->TokenType == TokenTypes::Quoted);
            for (const QStringList& phrase : m_rules.BodyStarts) {
                if (tokens.Count() >= 2 && tokens.Count() >= phrase.size() && tokens.HoldsPhrase(0, phrase, false)) {
                    semicolonEnds = false;
                    inBody = true;
                    break;
                }
            }
        }
    }
    // In a body the last ";" belongs to the block and stays. Elsewhere one ";" goes and the line
    // break after it remains.
    if (!m_rules.KeepSemicolon && !inBody) {
        qsizetype last = batch.size() - 1;
        while (last >= 0 && batch.at(last).isSpace()) --last;
        if (last >= 0 && batch.at(last) == QLatin1Char(';')) batch.remove(last, 1);
    }
    return batch;
}

void TKLR_BatchScript::Execute() {
    TKLR_Connection& connection = RequireConnection("TKLR_BatchScript.Execute");
    if (!m_statement) {
        m_statement.reset(KLR_GetStatement(&connection, QString()));
        m_statement->SetServerOutputToConnection(false);  // the script writes its own output
        m_statement->SetParamCheck(false);                // colons are no parameter markers here
    }
    TKLR_Transaction* transaction = GetTransaction();
    m_statement->SetTransaction(transaction);
    // A transaction already running is joined. One started here is neither committed nor rolled
    // back by Execute.
    if (transaction && !transaction->GetInTransaction()) transaction->StartTransaction();

    // a monotonic clock: the time of day goes wrong across midnight
    QElapsedTimer timer;
    timer.start();
    m_line = 0;
    bool goOn = true;
    // Called on both the normal and the throwing way out. 125043 ms gives 2 minutes, 5 seconds and
    // 43 millis, printed as "2 min, 5.043 sec".
    auto finish = [&] {
        const qint64 ms = timer.elapsed();
        const qint64 minutes = ms / 60000;
        const qint64 seconds = (ms / 1000) % 60;
        const qint64 millis = ms % 1000;
        QString text;
        if (minutes != 0)
            text = QString::asprintf("> Script processed in %d min, %d.%.3d sec", int(minutes), int(seconds), int(millis));
        else
            text = QString::asprintf("> Script processed in %d.%.3d sec", int(seconds), int(millis));
        DoServerOutput(text);
        DoServerOutput(QString());
    };
    try {
        QString batch = ReadNextBatch();
        // an empty batch (two end lines in a row) is skipped; the script runs to its end
        while (batch.trimmed().isEmpty() && m_line < m_script.Count()) batch = ReadNextBatch();
        while (!batch.trimmed().isEmpty() && goOn) {
            bool skip = false;
            DoOnStatement(this, batch, skip);
            if (skip) {
                DoServerOutput(QStringLiteral("< Skipped:"));
            } else {
                // Only the echo is masked; the statement below receives the batch with its real
                // passwords.
                DoServerOutputMulti(QStringLiteral("> "), MaskPasswordLiterals(batch));
                KStringList sql;
                sql.SetText(batch);
                m_statement->SetSQL(sql);
                try {
                    m_statement->Execute();
                    // A negative count means there is no row count to report.
                    if (m_statement->GetRowsAffected() >= 0)
                        DoServerOutput(QStringLiteral("< %1 rows affected").arg(m_statement->GetRowsAffected()));
                    StatementDone(*m_statement);
                    DoServerOutput(QStringLiteral("< Statement processed."));
                } catch (const std::exception& e) {
                    KStringList lines;
                    lines.SetText(ScriptMessageOf(e));
                    DoServerOutput(QStringLiteral("< ERROR:"));
                    DoServerOutputMulti(QStringLiteral("  "), lines.Text());
                    DoServerOutput(QString());
                    DoOnError(this, 0, 0, lines, m_statement->GetSQL(), goOn);
                }
            }
            batch = ReadNextBatch();
            while (batch.trimmed().isEmpty() && m_line < m_script.Count()) batch = ReadNextBatch();
        }
    } catch (...) {
        // Reached by what the inner handler does not catch, such as an exception out of an event;
        // the time is still reported before it goes on.
        finish();
        throw;
    }
    finish();
}
