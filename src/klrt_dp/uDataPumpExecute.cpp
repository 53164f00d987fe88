// The engine's run: TDataPumpEngine::Execute, the copy of every transfer's rows
#include <QtCore/QDateTime>

#include "uDataPumpEngine.h"
#include "uDataPumpRows.h"
#include "uKLR_BatchInsert.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

// The format carries seconds and no time zone; the time is the machine's local time.
QString ExecuteNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// The pointer form of dynamic_cast gives null for a foreign exception instead of throwing, so this
// can be called inside any handler for std::exception. For those others the bytes of what() are
// read as UTF-8.
QString ExecuteMessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

// A value as the error block shows it
QString ShownValue(const QVariant& v) {
    // Null is tested before the type, so a null string or date shows as NULL and can be told from
    // an empty text. Bytes and date-times have branches of their own, which decode bytes as UTF-8
    // and keep the milliseconds; the rest take QVariant's own conversion.
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    return v.toString();
}

// A failure that ends the transfer (not a failing row)
KLR_EXCEPTION_CLASS(ETransferError, Exception);

}  // namespace

// Runs the transfers in project order, each as source query, prepared INSERT, row loop, then
// commit or rollback. With poSingleTransactionForProject one destination transaction spans all
// transfers and is settled in the final phase; without it each transfer starts and ends its own. A
// failing row is logged and the copy goes on, an error in a transfer ends that transfer, and a
// failed prepare, a cancel or a lost destination connection ends the loop. An exception that
// reaches the outermost handler is cleaned up after and thrown on.
void TDataPumpEngine::Execute() {
    const bool single = HasOption(poSingleTransactionForProject);
    const bool neverCommit = HasOption(poNeverCommitOnErrors);
    // Covers the whole run, unlike RecErrors, which restarts with each transfer. The final phase
    // needs it to decide about a shared transaction.
    bool hadErrors = false;
    // Stays set from one transfer to the next. The first periodic commit of a run therefore waits
    // for a checkpoint, while later transfers can commit at their first multiple of RowsPerCommit.
    bool commitArmed = false;

    // 1-2: the source cursor and the destination statement, each in a transaction of its own
    std::unique_ptr<TKLR_Transaction> srcTr(KLR_GetTransaction(SrcConnection, false));
    // Declared after srcTr because it works on that transaction by raw pointer: locals are
    // destroyed in reverse order, so the cursor goes first.
    std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(SrcConnection, QString()));
    cursor->SetTransaction(srcTr.get());
    cursor->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    if (SrcConnection->GetConnectionType() == ctNexusDB) cursor->SetProperty(QStringLiteral("REQUESTLIVE"), QStringLiteral("1"));
    // Declared before the writer for the same reason, as the writer is handed this transaction by
    // raw pointer.
    std::unique_ptr<TKLR_Transaction> destTr(KLR_GetTransaction(DestConnection, false));
    destTr->SetAutoCommit(false);
    // The transfer's writer: one prepared INSERT, rows sent in blocks
    std::unique_ptr<TKLR_BatchInserter> writer;

    Report(QStringLiteral("%1 - start data transfer process for %2 data transfers...")
               .arg(ExecuteNow())
               .arg(Project->Transfers.size()));

    // Transfers whose destination objects are switched off; switched on again in every case
    std::vector<TDataPumpTransfer*> disabled;
    // Does nothing when no transaction is open, so callers need not test for it.
    const auto endShared = [&](bool rollback) {
        if (!destTr->GetInTransaction()) return;
        if (rollback) destTr->Rollback();
        else destTr->Commit();
    };
    // What the run came to, one entry per transfer that ran (`ran` holds the transfers)
    TDataPumpResult result;
    // Grows together with result.Transfers, so index i means the same transfer in both; finishAll
    // pairs them by that index.
    std::vector<TDataPumpTransfer*> ran;
    const auto finishedLine = [](TDataPumpTransfer* t, const TDataPumpTransferResult& r) {
        t->Messages.Add(QStringLiteral("Finished transferring data [") + r.Counts() + QLatin1Char(']'));
    };
    // Single transaction: the rows waiting for the project's commit are committed, or rolled
    // back for `why`; then each transfer's last message follows, once
    const auto settlePending = [&](bool committed, TPumpRollback why) {
        // Clearing Pending makes a second call harmless, because those rows have already moved to
        // Committed or RolledBack. For a rollback the larger of the two reasons is kept, so the
        // order of the TPumpRollback enumerators matters here. A transfer with nothing pending
        // keeps its reason.
        for (TDataPumpTransferResult& r : result.Transfers) {
            if (committed) {
                r.Committed += r.Pending;
            } else if (r.Pending > 0) {
                r.RolledBack += r.Pending;
                r.Reason = std::max(r.Reason, why);
            }
            r.Pending = 0;
        }
        Publish(result);
    };
    bool finishedAll = false;
    // A cancel ended the shared transaction of a single-transaction run
    bool sharedRolledBack = false;
    const auto finishAll = [&] {
        // The flag lets the cancel path, the final phase and the exception handler each call this
        // while every transfer still gets its line once.
        if (finishedAll) return;
        finishedAll = true;
        for (size_t i = 0; i < result.Transfers.size(); ++i) finishedLine(ran[i], result.Transfers[i]);
    };
    try {
        if (single) {
            Report(QStringLiteral("Disabling metadata objects..."));
            // Each transfer enters the list before its objects are switched off. If
            // DisableDestObjects throws halfway, the outer handler still finds that transfer and
            // switches its objects on again.
            for (const auto& t : Project->Transfers) {
                disabled.push_back(t.get());
                DisableDestObjects(t.get());
            }
            Report(QStringLiteral("Disabling metadata objects finished."));
            Report(QStringLiteral("Starting destination transaction (for all transfers)..."));
            StartDestTransaction(destTr.get());
        }
        if (HasOption(poEmptyTables)) {
            // A failure to empty the tables is reported here and does not stop the run; the
            // transfers follow all the same.
            try {
                EmptyTables(single, destTr.get());
            } catch (const std::exception& e) {
                Report(QStringLiteral("Error emptying tables: ") + ExecuteMessageOf(e));
            }
        }

        bool aborted = false;
        for (const auto& transferPtr : Project->Transfers) {
            TDataPumpTransfer* t = transferPtr.get();
            CurrentTransfer = t;
            ran.push_back(t);
            result.Transfers.emplace_back();
            // A transfer that reads from a named query has no source table, so the result shows
            // the query's name in its place.
            result.Transfers.back().SrcTable = t->SrcTable.isEmpty() ? t->SrcName : t->SrcTable;
            result.Transfers.back().DestTable = t->DestTable;
            if (!single) {
                disabled.push_back(t);
                DisableDestObjects(t);
            }

            // 8: the source SQL
            KStringList& src = cursor->GetSQL();
            src.Clear();
            // A query that cannot be found is only noted here. The throw waits for the try block
            // below, where it counts as an error of this transfer instead of reaching the outer
            // handler and ending the run.
            QString missingQuery;
            if (!t->SrcTable.isEmpty()) {
                src.Add(QStringLiteral("select * from ") + MakeDelimited(t->SrcTable, true));
            } else if (const TDataPumpQuery* q = Project->QueryByName(t->SrcName)) {
                src.SetText(q->SQL);
            } else {
                missingQuery = t->SrcName;
            }
            // The conditions go in as lines of their own after either kind of source. Table T with
            // Where "ID > 10" and OrderBy "ID" gives "select * from T", "WHERE ID > 10" and "ORDER
            // BY ID", delimiters aside. A text of blanks alone adds no line.
            if (!t->Where.trimmed().isEmpty()) src.Add(QStringLiteral("WHERE ") + t->Where);
            if (!t->OrderBy.trimmed().isEmpty()) src.Add(QStringLiteral("ORDER BY ") + t->OrderBy);

            // 9: the insert
            QStringList columns, values;
            // Mapping i becomes parameter :p<i>, and constants add no parameter, so a parameter's
            // index is also its mapping's index; the type and field lookups below rely on this.
            // Mappings A to X and B to Y with the constant Z=5 give columns (X, Y, Z) and values
            // (:p0, :p1, 5), delimiters aside.
            for (int i = 0; i < t->ColumnMappings.Count(); ++i) {
                columns << MakeDelimited(t->ColumnMappings.ValueFromIndex(i), false);
                values << QStringLiteral(":p%1").arg(i);
            }
            for (int i = 0; i < t->ColumnConsts.Count(); ++i) {
                columns << MakeDelimited(t->ColumnConsts.Names(i), false);
                // The constant is put into the SQL text as it stands, so it has to be a valid SQL
                // expression; a string needs its quotes in the project.
                values << t->ColumnConsts.ValueFromIndex(i);
            }
            // The three texts go through one arg call, which replaces all places in a single pass.
            // Chained calls would also replace a "%2" that happened to stand in a name or a
            // constant.
            const QString insertText = QStringLiteral("insert into %1 (%2) values (%3)")
                                           .arg(MakeDelimited(t->DestTable, false), columns.join(QLatin1String(", ")),
                                                values.join(QLatin1String(", ")));
            // Drops the writer of the transfer before. If this transfer fails before it has a
            // writer of its own, the tests for a null writer below keep old counts out of its
            // result.
            writer.reset();

            RecCnt = 0;
            RecErrors = 0;
            RecTransferred = 0;
            Report(QStringLiteral("Opening source query [") + src.Text().trimmed() + QLatin1Char(']'));

            bool regionFailed = false;
            bool cursorOpen = false;
            qint64 lastCommitAt = 0;
            try {
                if (!missingQuery.isNull())
                    throw ETransferError(QStringLiteral("source query \"%1\" not found").arg(missingQuery));
                // Without a mapping or a constant the INSERT would have empty column and value
                // lists. TransfersWithoutColumns applies the same test to a whole project.
                if (t->ColumnMappings.Count() == 0 && t->ColumnConsts.Count() == 0)
                    throw ETransferError(QStringLiteral("no column of \"%1\" is linked").arg(t->DestTable));
                cursor->Open();
                cursorOpen = true;
                // The transaction starts only once the source query is open, so a query that fails
                // to open leaves no destination transaction of this transfer to end.
                if (!single) {
                    Report(QStringLiteral("Starting destination transaction..."));
                    StartDestTransaction(destTr.get());
                }
                Report(QStringLiteral("Preparing destination query [") + insertText.trimmed() + QLatin1Char(']'));
                // Refused rows are logged with their source values and the run goes on
                const int mapCount = t->ColumnMappings.Count();
                // Still empty when the handler below captures it by reference; it is filled from
                // the reader before the first row is added.
                QStringList padded;
                // Called by the writer for a row it could not place. RecCnt was raised before
                // AddRow, which is why an AtBind refusal has to take one off again; a row refused
                // later stays counted as processed and as an error.
                const auto rowRefused = [&](const TKLR_RowError& error) {
                    ++RecErrors;
                    hadErrors = true;
                    // a value the library could not take is not a processed row
                    if (error.AtBind) --RecCnt;
                    t->Messages.Add(CleanMessage(error.Message).trimmed());
                    t->Messages.Add(QStringLiteral("Source values:"));
                    for (int i = 0; i < mapCount && size_t(i) < error.RawValues.size(); ++i)
                        t->Messages.Add(padded.value(i) + QStringLiteral(" = ") + ShownValue(error.RawValues[size_t(i)]));
                    t->Messages.Add(QString());
                };
                // A failed prepare has a handler of its own because it ends the whole run through
                // `aborted`, whereas the outer catch ends only this transfer.
                try {
                    QStringList targets;
                    for (int i = 0; i < mapCount; ++i) targets << t->ColumnMappings.ValueFromIndex(i);
                    TKLR_BatchInserter::TOptions options;
                    options.BlockRows = TPumpRowReader::BlockRows;
                    options.OnError = TKLR_RowErrorMode::LogAndContinue;
                    options.OnRowError = rowRefused;
                    // one connection for both sides: the rows are read on this thread meanwhile
                    options.SendAside = SrcConnection != DestConnection;
                    // The types are passed as unknown, one per mapping, since the cursor's field
                    // types are matched to the mappings only further down. After Prepare they are
                    // asked of the statement and filled in where still unknown.
                    writer = std::make_unique<TKLR_BatchInserter>(DestConnection, destTr.get(), insertText, targets,
                                                                  std::vector<TFieldType>(size_t(mapCount), ftUnknown), options);
                    writer->Prepare();
                } catch (const std::exception& e) {
                    Report(QStringLiteral("Error preparing destination query [") + insertText.trimmed() + QLatin1Char(']'));
                    Report(QStringLiteral("Error message: ") + CleanMessage(ExecuteMessageOf(e)));
                    Report(QStringLiteral("Aborting data transfer process"));
                    hadErrors = true;
                    aborted = true;
                }
                if (!aborted) {
                    Report(QStringLiteral("Transferring data..."));
                    TKLR_Statement* insert = writer->Statement();
                    // 14: which result column feeds each mapping
                    std::vector<int> fieldIndex(mapCount, -1);
                    const int fieldCount = cursor->GetFieldCount();
                    // Matching ignores case, and the first match wins because the inner loop stops
                    // once an index is set. A mapping named "Order Id" with its delimiters finds
                    // the field Order Id through `bare`. A name without a field ends the transfer
                    // before any row is read.
                    for (int i = 0; i < mapCount; ++i) {
                        // a source column named as its schema delimits it is the field of its bare name
                        const QString name = t->ColumnMappings.Names(i);
                        const QString bare = IsDelimitedName(name) ? UndelimitedName(name) : QString();
                        for (int j = 0; j < fieldCount && fieldIndex[i] < 0; ++j) {
                            const QString f = cursor->GetFieldName(j);
                            if (f.compare(name, Qt::CaseInsensitive) == 0 ||
                                (!bare.isEmpty() && f.compare(bare, Qt::CaseInsensitive) == 0))
                                fieldIndex[i] = j;
                        }
                        if (fieldIndex[i] < 0)
                            throw ETransferError(QStringLiteral("source column \"%1\" not found").arg(name));
                    }
                    // 15: parameter types; where the library cannot tell, the source column's
                    std::vector<TFieldType> types(mapCount);
                    for (int i = 0; i < mapCount; ++i) {
                        const TFieldType srcType = cursor->GetFieldType(fieldIndex[i]);
                        types[i] = insert->GetParamDataType(i);
                        // A type the statement already knows is left alone. If both sides are
                        // unknown, the parameter stays unknown as well.
                        if (types[i] == ftUnknown && srcType != ftUnknown) {
                            types[i] = MapFieldType(srcType);
                            insert->SetParamDataType(i, types[i]);
                        }
                    }
                    // 16: the rows, read on a thread of their own unless both sides share a connection
                    TPumpRowReader reader(cursor.get(), fieldIndex, types, LowPriority);
                    padded = reader.PaddedNames();
                    // Holds a reference to the reader and so is declared after it. Both are
                    // destroyed at the end of this block, before the cursor they read from is
                    // closed.
                    TPumpSource source(reader, SrcConnection != DestConnection, [this] { return Terminated(); });
                    bool cancelled = false;
                    // after each row: the checkpoint (cancel, progress) and the commit point
                    const auto afterRow = [&]() {
                        // Handling a pause, a cancel and the progress call at each row would slow
                        // the copy, so they wait for a multiple of 100 rows or errors. Errors
                        // count too, because a source that yields only failures never raises
                        // RecCnt.
                        if ((RecCnt > 0 && RecCnt % 100 == 0) || (RecErrors > 0 && RecErrors % 100 == 0)) {
                            HoldPoint();
                            if (Terminated()) {
                                Report(QStringLiteral("Transfer cancelled by user [%1 records]").arg(RecCnt.load()));
                                cancelled = true;
                                // Leaves before the commit point, so a cancel seen here is not
                                // followed by one more periodic commit.
                                return;
                            }
                            DoCallback(this, Project, t->SrcTable, t->DestTable, RecCnt, RecErrors, false);
                            if (RowsPerCommit > 0 && RecCnt > 0) commitArmed = true;
                        }
                        // With RowsPerCommit 250 the checkpoint at row 100 arms the commits and
                        // they fall at rows 250, 500 and so on; with 50 the first one of the run
                        // falls at row 100. If a source failure follows row 250, this runs again
                        // with RecCnt still 250, and lastCommitAt prevents a second commit. With
                        // poNeverCommitOnErrors no periodic commit takes place, so a later
                        // rollback can still undo the whole transfer.
                        if (!neverCommit && commitArmed && !single && RowsPerCommit > 0 && RecCnt > 0 &&
                            RecCnt % RowsPerCommit == 0 && RecCnt != lastCommitAt) {
                            lastCommitAt = RecCnt;
                            // Sends the rows still held in the block first, so that the reported
                            // count and the commit include them.
                            writer->Flush();
                            RecTransferred = writer->RowsWritten();
                            Report(QStringLiteral("Committing... [%1]").arg(RecTransferred.load()));
                            writer->Commit(true);
                        }
                    };
                    while (!cancelled) {
                        std::unique_ptr<TPumpBlock> block = source.Next();
                        if (!block) break;
                        const int rows = block->Rows.Rows();
                        size_t f = 0;
                        // Runs one step past the last row so that failures behind it are reported
                        // too: in a block of 3 rows a failure with Before 3 is handled at r = 3,
                        // and then the loop breaks. `f` only moves forward, so Failures must be
                        // sorted by Before; an entry out of order would hold back the ones after
                        // it.
                        for (int r = 0; r <= rows && !cancelled; ++r) {
                            for (; f < block->Failures.size() && block->Failures[f].Before == r && !cancelled; ++f) {
                                // A row the source could not deliver counts as an error but not as
                                // processed, since it never reached the writer.
                                ++RecErrors;
                                hadErrors = true;
                                t->Messages.Add(block->Failures[f].Message);
                                t->Messages.Add(QStringLiteral("Source values:"));
                                for (const QString& line : block->Failures[f].SourceValues) t->Messages.Add(line);
                                t->Messages.Add(QString());
                                afterRow();
                            }
                            if (r == rows || cancelled) break;
                            ++RecCnt;
                            writer->AddRow(block->Rows.Row(r), block->Numbers[size_t(r)]);
                            RecTransferred = writer->RowsWritten();
                            afterRow();
                        }
                    }
                    // After a cancel the last, partly filled block is not sent.
                    if (!cancelled) {
                        writer->Flush();
                        RecTransferred = writer->RowsWritten();
                    }
                }
            } catch (const std::exception& e) {
                // Only this transfer has failed. The loop goes on to the next one unless the
                // destination connection is lost or the run was cancelled.
                regionFailed = true;
                hadErrors = true;
                const QString message = ExecuteMessageOf(e);
                Report(QStringLiteral("Error: ") + message);
                t->Messages.Add(QStringLiteral("Error: ") + message.trimmed());
            }

            // The last checkpoint of the transfer, before its commit
            HoldPoint();
            // A transfer that ends early says which rows stay
            if (!single && writer && (Terminated() || regionFailed) && writer->CommittedRows() > 0)
                Report(QStringLiteral("Rows committed: %1, the last of them source row %2")
                           .arg(writer->CommittedRows())
                           .arg(writer->LastCommittedRow()));
            // 17: the cursor, then the transfer's transaction, in every case
            if (cursorOpen) {
                // An error on closing is swallowed, because the destination transaction must still
                // be ended and the objects switched on again.
                try {
                    cursor->Close();
                } catch (...) {
                }
            }
            // The reference stays valid for the rest of this pass, as result.Transfers grows only
            // at the top of the loop.
            TDataPumpTransferResult& r = result.Transfers.back();
            bool rollback = false;
            try {
                if (!single) {
                    // Without poNeverCommitOnErrors a transfer with refused rows, or one that
                    // broke off, still commits the rows it has. With it, one refused row in 1000
                    // rolls the transfer back. When several causes hold, the reason names a cancel
                    // first, then an abort, then failed rows.
                    rollback = Terminated() || aborted || (neverCommit && (RecErrors > 0 || regionFailed));
                    if (rollback) r.Reason = Terminated() ? TPumpRollback::Cancelled : aborted ? TPumpRollback::Aborted : TPumpRollback::RowsFailed;
                    // Ending the transaction through the writer keeps its CommittedRows right,
                    // which the result reads below. Without a writer the transaction is ended
                    // directly, if one was started at all.
                    if (writer) {
                        if (rollback) writer->Rollback();
                        else writer->Commit();
                    } else if (destTr->GetInTransaction()) {
                        if (rollback) destTr->Rollback();
                        else destTr->Commit();
                    }
                } else if (Terminated()) {
                    // The shared transaction also holds the rows of the transfers before this one,
                    // so a cancel undoes those as well.
                    endShared(true);
                }
            } catch (const std::exception& e) {
                hadErrors = true;
                if (!rollback) {
                    result.CommitFailed = true;
                    r.Reason = std::max(r.Reason, TPumpRollback::CommitFailed);
                }
                // A destination already reported lost cannot end its transaction: no second error
                if (!(regionFailed && !DestConnection->GetConnected())) {
                    const QString message = ExecuteMessageOf(e);
                    Report(QStringLiteral("Error: ") + message);
                    t->Messages.Add(QStringLiteral("Error: ") + message.trimmed());
                }
                // A second attempt to leave no transaction open for the next transfer. Its own
                // failure is ignored, since the first error has been dealt with above.
                try {
                    if (destTr->GetInTransaction()) destTr->Rollback();
                } catch (...) {
                }
                regionFailed = true;
            }
            // The rows given and neither refused nor committed are not in the destination
            if (!DestConnection->GetConnected()) {
                result.ConnectionLost = true;
                // Assigned outright, so it replaces a reason set before.
                r.Reason = TPumpRollback::ConnectionLost;
            }
            r.Processed = RecCnt;
            r.Errors = RecErrors;
            if (writer) {
                r.Committed = writer->CommittedRows();
                // With 1000 rows given, 3 refused and 500 committed, 497 are open. In a shared
                // transaction they wait for the project's commit; otherwise the transaction has
                // already ended and they count as rolled back.
                const qint64 open = writer->RowsGiven() - writer->RowsFailed() - writer->CommittedRows();
                if (single) r.Pending = open;
                else r.RolledBack = open;
            }
            if (single && Terminated()) {
                // Tells the final phase that there is nothing left to settle. The rows of earlier
                // transfers move from pending to rolled back along with these.
                sharedRolledBack = true;
                settlePending(false, TPumpRollback::Cancelled);
            }
            Publish(result);
            // 18: switched on again, also after a failure
            if (!single) {
                // The entry was pushed at the top of this pass and is the last one. It leaves the
                // list before the call, so that the outer handler does not try it a second time if
                // EnableDestObjects throws.
                disabled.pop_back();
                EnableDestObjects(t);
            }
            if (aborted) {
                result.Aborted = true;
                Publish(result);
                break;
            }
            if (!regionFailed) {
                // 19: in a single transaction the rows still wait for the project's commit
                const QString counts = single && !Terminated()
                                           ? QStringLiteral("processed %1 records, %2 records awaiting the project's commit, %3 errors")
                                                 .arg(r.Processed)
                                                 .arg(r.Pending)
                                                 .arg(r.Errors)
                                           : r.Counts();
                Report(QStringLiteral("%1 - done transferring data [%2]").arg(ExecuteNow(), counts));
                DoCallback(this, Project, t->SrcTable, t->DestTable, RecCnt, RecErrors, true);
            }
            // 21
            if (t->Messages.IsEmpty()) {
                t->Messages.Add(QStringLiteral("[no errors found]"));
                t->Messages.Add(QString());
            }
            if (!single) finishedLine(t, r);
            else if (sharedRolledBack) finishAll();
            if (Terminated()) {
                result.Cancelled = true;
                Publish(result);
                if (!regionFailed) Report(QStringLiteral("Transfer cancelled by user [%1 records]").arg(RecCnt.load()));
                break;
            }
            if (!regionFailed) Report(QString());
            // A lost destination ends the run
            if (!DestConnection->GetConnected()) break;
        }

        // Final phase
        Report(QStringLiteral("Finished data tranfer process!"));
        // Skipped after a cancel, which has already rolled back, settled the counts and written
        // the last lines.
        if (single && !sharedRolledBack) {
            bool committed = false;
            // Stands when no transaction is open any more and the connection is still there; the
            // branches below put a more exact reason in its place.
            TPumpRollback why = TPumpRollback::Aborted;
            if (destTr->GetInTransaction() && !DestConnection->GetConnected()) {
                // the server took the transaction back with the connection
                try {
                    destTr->Rollback();
                } catch (...) {
                }
            } else if (destTr->GetInTransaction()) {
                // A single error in one transfer is enough here to undo the rows of all of them.
                if (neverCommit && hadErrors) {
                    Report(QStringLiteral("Rolling back (for all transfers)..."));
                    why = TPumpRollback::RowsFailed;
                    destTr->Rollback();
                } else {
                    Report(QStringLiteral("Committing (for all transfers)..."));
                    try {
                        destTr->Commit();
                        committed = true;
                    } catch (const std::exception& e) {
                        Report(QStringLiteral("Error: ") + ExecuteMessageOf(e));
                        result.CommitFailed = true;
                        why = TPumpRollback::CommitFailed;
                        // a connection lost on the way cannot roll back: the server did
                        try {
                            if (destTr->GetInTransaction()) destTr->Rollback();
                        } catch (...) {
                        }
                    }
                }
            }
            if (!DestConnection->GetConnected()) {
                result.ConnectionLost = true;
                why = TPumpRollback::ConnectionLost;
            }
            // The counts must be settled before finishAll, because its lines are built from them.
            settlePending(committed, why);
            finishAll();
        }
        if (single) {
            Report(QStringLiteral("Enabling metadata objects..."));
            // each leaves the list before it is switched on: after a failure the handler below
            // switches on only those not tried yet
            while (!disabled.empty()) {
                TDataPumpTransfer* t = disabled.front();
                disabled.erase(disabled.begin());
                EnableDestObjects(t);
            }
            Report(QStringLiteral("Enabling metadata objects finished."));
        }
    } catch (...) {
        // Leaving with the exception: nothing stays open, nothing stays switched off
        try {
            // This handler serves both modes, so it asks for an open transaction first. A failure
            // to roll back must not hide the exception that is being passed on.
            if (destTr->GetInTransaction()) destTr->Rollback();
        } catch (...) {
        }
        if (single) {
            // If the exception came after the final phase had settled the counts, for example
            // while switching objects on, nothing is pending and the reasons already recorded
            // stay.
            bool pending = false;
            for (const auto& r : result.Transfers) pending = pending || r.Pending > 0;
            if (pending) settlePending(false, DestConnection->GetConnected() ? TPumpRollback::Aborted : TPumpRollback::ConnectionLost);
            finishAll();
        }
        Report(QStringLiteral("Summary: ") + result.Summary());
        // In a run with separate transactions this holds at most the current transfer. Each is
        // tried on its own, so one failure does not leave the others switched off.
        for (TDataPumpTransfer* t : disabled) {
            try {
                EnableDestObjects(t);
            } catch (const std::exception& e) {
                Report(QStringLiteral("Error: ") + ExecuteMessageOf(e));
            }
        }
        throw;
    }
    Report(QStringLiteral("Summary: ") + result.Summary());
    Terminate();
}
