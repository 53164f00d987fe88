// The engine's run: TDataPumpEngine::Execute, the copy of every transfer's rows
#include <QtCore/QDateTime>

#include "uDataPumpEngine.h"
#include "uKLR_ConnectivityFactory.h"
#include "uKLR_Connection.h"
#include "uKLR_Statement.h"

namespace {

QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString MessageOf(const std::exception& e) {
    if (const auto* k = dynamic_cast<const Exception*>(&e)) return k->Message();
    return QString::fromUtf8(e.what());
}

bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp; }

bool IsDelimitedName(const QString& name) {
    return name.size() >= 2 && ((name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) ||
                                (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']'))));
}

QByteArray BytesOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

// A failure that ends the transfer (not a failing row)
KLR_EXCEPTION_CLASS(ETransferError, Exception);

}  // namespace

void TDataPumpEngine::Execute() {
    const bool single = HasOption(poSingleTransactionForProject);
    const bool neverCommit = HasOption(poNeverCommitOnErrors);
    bool hadErrors = false;
    bool commitArmed = false;
    const auto destName = [this](const QString& table) {
        return IsDelimitedName(table) ? table : MakeDelimited(table, false);
    };

    // 1-2: the source cursor and the destination statement, each in a transaction of its own
    std::unique_ptr<TKLR_Transaction> srcTr(KLR_GetTransaction(SrcConnection, false));
    std::unique_ptr<TKLR_Cursor> cursor(KLR_GetCursor(SrcConnection, QString()));
    cursor->SetTransaction(srcTr.get());
    cursor->SetProperty(QStringLiteral("TIMEOUT"), QStringLiteral("0"));
    if (SrcConnection->GetConnectionType() == ctNexusDB) cursor->SetProperty(QStringLiteral("REQUESTLIVE"), QStringLiteral("1"));
    std::unique_ptr<TKLR_Transaction> destTr(KLR_GetTransaction(DestConnection, false));
    std::unique_ptr<TKLR_Statement> insert(KLR_GetStatement(DestConnection, QString()));
    insert->SetTransaction(destTr.get());
    destTr->SetAutoCommit(false);

    Report(QStringLiteral("%1 - start data transfer process for %2 data transfers...")
               .arg(Now())
               .arg(Project->Transfers.size()));

    // Transfers whose destination objects are switched off; switched on again in every case
    std::vector<TDataPumpTransfer*> disabled;
    const auto endShared = [&](bool rollback) {
        if (!destTr->GetInTransaction()) return;
        if (rollback) destTr->Rollback();
        else destTr->Commit();
    };
    try {
        if (single) {
            Report(QStringLiteral("Disabling metadata objects..."));
            for (const auto& t : Project->Transfers) {
                disabled.push_back(t.get());
                DisableDestObjects(t.get());
            }
            Report(QStringLiteral("Disabling metadata objects finished."));
            Report(QStringLiteral("Starting destination transaction (for all transfers)..."));
            destTr->StartTransaction();
        }
        if (HasOption(poEmptyTables)) {
            try {
                EmptyTables(single, destTr.get());
            } catch (const std::exception& e) {
                Report(QStringLiteral("Error emptying tables: ") + MessageOf(e));
            }
        }

        bool aborted = false;
        for (const auto& transferPtr : Project->Transfers) {
            TDataPumpTransfer* t = transferPtr.get();
            CurrentTransfer = t;
            if (!single) {
                disabled.push_back(t);
                DisableDestObjects(t);
            }

            // 8: the source SQL
            KStringList& src = cursor->GetSQL();
            src.Clear();
            QString missingQuery;
            if (!t->SrcTable.isEmpty()) {
                src.Add(QStringLiteral("select * from ") + MakeDelimited(t->SrcTable, true));
            } else if (const TDataPumpQuery* q = Project->QueryByName(t->SrcName)) {
                src.SetText(q->SQL);
            } else {
                missingQuery = t->SrcName;
            }
            if (!t->Where.trimmed().isEmpty()) src.Add(QStringLiteral("WHERE ") + t->Where);
            if (!t->OrderBy.trimmed().isEmpty()) src.Add(QStringLiteral("ORDER BY ") + t->OrderBy);

            // 9: the insert
            QStringList columns, values;
            for (int i = 0; i < t->ColumnMappings.Count(); ++i) {
                columns << MakeDelimited(t->ColumnMappings.ValueFromIndex(i), false);
                values << QStringLiteral(":p%1").arg(i);
            }
            for (int i = 0; i < t->ColumnConsts.Count(); ++i) {
                columns << MakeDelimited(t->ColumnConsts.Names(i), false);
                values << t->ColumnConsts.ValueFromIndex(i);
            }
            const QString insertText = QStringLiteral("insert into %1 (%2) values (%3)")
                                           .arg(destName(t->DestTable), columns.join(QLatin1String(", ")),
                                                values.join(QLatin1String(", ")));
            insert->GetSQL().Clear();
            insert->GetSQL().Add(insertText);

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
                cursor->Open();
                cursorOpen = true;
                if (!single) {
                    Report(QStringLiteral("Starting destination transaction..."));
                    destTr->StartTransaction();
                }
                Report(QStringLiteral("Preparing destination query [") + insertText.trimmed() + QLatin1Char(']'));
                try {
                    insert->Prepare();
                } catch (const std::exception& e) {
                    Report(QStringLiteral("Error preparing destination query [") + insertText.trimmed() + QLatin1Char(']'));
                    Report(QStringLiteral("Error message: ") + CleanMessage(MessageOf(e)));
                    Report(QStringLiteral("Aborting data transfer process"));
                    hadErrors = true;
                    aborted = true;
                }
                if (!aborted) {
                    Report(QStringLiteral("Transferring data..."));
                    // 14: which result column feeds each mapping
                    const int mapCount = t->ColumnMappings.Count();
                    std::vector<int> fieldIndex(mapCount, -1);
                    const int fieldCount = cursor->GetFieldCount();
                    for (int i = 0; i < mapCount; ++i) {
                        const QString name = t->ColumnMappings.Names(i);
                        const QString bare = name.size() > 2 ? name.mid(1, name.size() - 2) : QString();
                        for (int j = 0; j < fieldCount && fieldIndex[i] < 0; ++j) {
                            const QString f = cursor->GetFieldName(j);
                            if (f.compare(name, Qt::CaseInsensitive) == 0 ||
                                (!bare.isEmpty() && f.compare(bare, Qt::CaseInsensitive) == 0))
                                fieldIndex[i] = j;
                        }
                        if (fieldIndex[i] < 0)
                            throw ETransferError(QStringLiteral("source column \"%1\" not found").arg(name));
                    }
                    // 15: parameter types
                    std::vector<TFieldType> types(mapCount), srcTypes(mapCount);
                    std::vector<QString> paramNames(mapCount);
                    for (int i = 0; i < mapCount; ++i) {
                        srcTypes[i] = cursor->GetFieldType(fieldIndex[i]);
                        types[i] = insert->GetParamDataType(i);
                        if (types[i] == ftUnknown && srcTypes[i] != ftUnknown) {
                            types[i] = MapFieldType(srcTypes[i]);
                            insert->SetParamDataType(i, types[i]);
                        }
                        paramNames[i] = insert->GetParamName(i);
                    }
                    // 16: the rows
                    while (!cursor->GetEof()) {
                        try {
                            for (int i = 0; i < mapCount; ++i) {
                                const int f = fieldIndex[i];
                                if (cursor->FieldIsNull(f)) {
                                    insert->SetParamNull(i);
                                    continue;
                                }
                                switch (types[i]) {
                                case ftSmallint:
                                case ftInteger:
                                case ftWord:
                                case ftBoolean:
                                case ftAutoInc: insert->SetParamAsInteger(i, cursor->GetFieldAsInteger(f)); break;
                                case ftFloat:
                                case ftCurrency: insert->SetParamAsFloat(i, cursor->GetFieldAsFloat(f)); break;
                                case ftBCD:
                                case ftFMTBcd:
                                    // exact decimal text: a double would lose digits beyond 15
                                    insert->SetParamAsString(i, cursor->GetFieldAsString(f));
                                    break;
                                case ftDate:
                                case ftTime:
                                case ftDateTime:
                                case ftTimeStamp: insert->SetParamAsDateTime(i, cursor->GetFieldAsDateTime(f)); break;
                                case ftLargeint:
                                    insert->SetParamAsVariant(i, QVariant(qlonglong(cursor->GetFieldAsInt64(f))));
                                    break;
                                case ftString:
                                case ftFixedChar:
                                case ftMemo:
                                case ftFmtMemo:
                                case ftWideString:
                                    if (IsDateTimeType(srcTypes[i]))
                                        insert->SetParamAsString(i, cursor->GetFieldAsDateTime(f).toString(
                                                                        QStringLiteral("yyyy/MM/dd hh:mm:ss:zzz")));
                                    else if (srcTypes[i] == ftBlob || srcTypes[i] == ftBytes || srcTypes[i] == ftVarBytes ||
                                             srcTypes[i] == ftGraphic)
                                        insert->SetParamBlobData(paramNames[i], BytesOf(cursor->GetFieldAsVariant(f)));
                                    else
                                        insert->SetParamAsString(i, cursor->GetFieldAsString(f));
                                    break;
                                case ftBytes:
                                case ftVarBytes:
                                case ftBlob:
                                case ftGraphic:
                                case ftTypedBinary:
                                    if (srcTypes[i] == ftMemo || srcTypes[i] == ftFmtMemo || srcTypes[i] == ftString ||
                                        srcTypes[i] == ftFixedChar || srcTypes[i] == ftWideString)
                                        insert->SetParamAsString(i, cursor->GetFieldAsString(f));
                                    else
                                        insert->SetParamBlobData(paramNames[i], BytesOf(cursor->GetFieldAsVariant(f)));
                                    break;
                                default: insert->SetParamAsVariant(i, cursor->GetFieldAsVariant(f)); break;
                                }
                            }
                            ++RecCnt;
                            insert->Execute();
                            ++RecTransferred;
                        } catch (const std::exception& e) {
                            ++RecErrors;
                            hadErrors = true;
                            const QString message = MessageOf(e);
                            t->Messages.Add(CleanMessage(message).trimmed());
                            QString block = QStringLiteral("Source values:\r\n");
                            for (int i = 0; i < mapCount; ++i) {
                                const int f = fieldIndex[i];
                                QString value;
                                try {
                                    value = cursor->FieldIsNull(f) ? QStringLiteral("NULL") : cursor->GetFieldAsString(f);
                                } catch (...) {
                                }
                                block += PadRight(cursor->GetFieldName(f), 60) + QStringLiteral(" = ") + value +
                                         QStringLiteral("\r\n");
                            }
                            KStringList lines;
                            lines.SetText(block.trimmed());
                            t->Messages.AddStrings(lines);
                            t->Messages.Add(QString());
                            // A destination that is gone fails every further row: end the run here
                            if (!DestConnection->GetConnected()) throw ETransferError(message);
                        }
                        // checkpoint
                        if ((RecCnt > 0 && RecCnt % 100 == 0) || (RecErrors > 0 && RecErrors % 100 == 0)) {
                            if (Terminated()) {
                                Report(QStringLiteral("Transfer cancelled by user [%1 records]").arg(RecCnt.load()));
                                break;
                            }
                            DoCallback(this, Project, t->SrcTable, t->DestTable, RecCnt, RecErrors, false);
                            if (RowsPerCommit > 0 && RecCnt > 0) commitArmed = true;
                        }
                        cursor->Next();
                        if (!neverCommit && commitArmed && !single && RowsPerCommit > 0 && RecCnt > 0 &&
                            RecCnt % RowsPerCommit == 0 && RecCnt != lastCommitAt) {
                            lastCommitAt = RecCnt;
                            Report(QStringLiteral("Committing... [%1]").arg(RecTransferred.load()));
                            destTr->Commit();
                            destTr->StartTransaction();
                        }
                        if (LowPriority) QThread::yieldCurrentThread();
                    }
                }
            } catch (const std::exception& e) {
                regionFailed = true;
                hadErrors = true;
                const QString message = MessageOf(e);
                Report(QStringLiteral("Error: ") + message);
                t->Messages.Add(QStringLiteral("Error: ") + message.trimmed());
            }

            // 17: the cursor, then the transfer's transaction, in every case
            if (cursorOpen) {
                try {
                    cursor->Close();
                } catch (...) {
                }
            }
            try {
                if (!single) {
                    const bool rollback = Terminated() || aborted || (neverCommit && (RecErrors > 0 || regionFailed));
                    if (destTr->GetInTransaction()) {
                        if (rollback) destTr->Rollback();
                        else destTr->Commit();
                    }
                } else if (Terminated()) {
                    endShared(true);
                }
            } catch (const std::exception& e) {
                hadErrors = true;
                // A destination already reported lost cannot end its transaction: no second error
                if (!(regionFailed && !DestConnection->GetConnected())) {
                    const QString message = MessageOf(e);
                    Report(QStringLiteral("Error: ") + message);
                    t->Messages.Add(QStringLiteral("Error: ") + message.trimmed());
                }
                try {
                    if (destTr->GetInTransaction()) destTr->Rollback();
                } catch (...) {
                }
                regionFailed = true;
            }
            // 18: switched on again, also after a failure
            if (!single) {
                disabled.pop_back();
                EnableDestObjects(t);
            }
            if (aborted) break;
            if (!regionFailed) {
                // 19
                Report(QStringLiteral("%1 - done transferring data [processed %2 records, transferred %3 records, %4 errors]")
                           .arg(Now())
                           .arg(RecCnt.load())
                           .arg(RecTransferred.load())
                           .arg(RecErrors.load()));
                DoCallback(this, Project, t->SrcTable, t->DestTable, RecCnt, RecErrors, true);
            }
            // 21
            if (t->Messages.IsEmpty()) {
                t->Messages.Add(QStringLiteral("[no errors found]"));
                t->Messages.Add(QString());
            }
            t->Messages.Add(QStringLiteral("Finished transferring data [processed %1 records, transferred %2 records, %3 errors]")
                                .arg(RecCnt.load())
                                .arg(RecTransferred.load())
                                .arg(RecErrors.load()));
            if (Terminated()) {
                if (!regionFailed) Report(QStringLiteral("Transfer cancelled by user [%1 records]").arg(RecCnt.load()));
                break;
            }
            if (!regionFailed) Report(QString());
            // A lost destination ends the run
            if (!DestConnection->GetConnected()) break;
        }

        // Final phase
        Report(QStringLiteral("Finished data tranfer process!"));
        if (single) {
            if (destTr->GetInTransaction()) {
                if (neverCommit && hadErrors) {
                    Report(QStringLiteral("Rolling back (for all transfers)..."));
                    destTr->Rollback();
                } else {
                    Report(QStringLiteral("Committing (for all transfers)..."));
                    try {
                        destTr->Commit();
                    } catch (const std::exception& e) {
                        Report(QStringLiteral("Error: ") + MessageOf(e));
                        if (destTr->GetInTransaction()) destTr->Rollback();
                    }
                }
            }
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
            if (destTr->GetInTransaction()) destTr->Rollback();
        } catch (...) {
        }
        for (TDataPumpTransfer* t : disabled) {
            try {
                EnableDestObjects(t);
            } catch (const std::exception& e) {
                Report(QStringLiteral("Error: ") + MessageOf(e));
            }
        }
        throw;
    }
    Terminate();
}
