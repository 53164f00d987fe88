/*
 * Translates a column between the server's type text and the model's state, and writes that state
 * back as definition text. ParseTypeText splits the type into data type, length, scale and flags;
 * GetDatatypeStringFull puts the type together again, and GetCreateSQL adds the remaining clauses
 * around it. GetAlterSQL puts the name saved at load before the same definition. The model's
 * fields are in m_s, the MySQL extras in m_my, and both have to travel with a copy. SaveMessages
 * checks the state and reports problems as messages.
 */
#include "uMySQLColumn.h"

#include <QtCore/QRegularExpression>

#include "uKLR_DBDatatypeStrings.h"
#include "uKLR_DBInterfaces.h"
#include "uKLR_MessageList.h"
#include "uKLR_ModelColumnImpl.h"
#include "uMySQLSchema.h"

// The header declares this instantiation extern, so it has to be made once here for the program to
// link.
template class klrmodel::TColumnT<TMySQLObject, TMySQLModule>;

using namespace klrmy;

bool MyCol_LengthEditable(TKLR_Datatype datatype) { return DT_LENGTH_EDITABLE.Contains(datatype); }
bool MyCol_ScaleEditable(TKLR_Datatype datatype) { return DT_SCALE_EDITABLE.Contains(datatype); }

namespace {

// Gives the text between the first opening character and the next closing one: "(10,2)" gives
// "10,2". With no opening character the result is empty; with no closing one it is all the text
// that follows.
QString Between(const QString& text, QChar open, QChar close) {
    const int a = text.indexOf(open);
    if (a < 0) return QString();
    const int b = text.indexOf(close, a + 1);
    return b < 0 ? text.mid(a + 1) : text.mid(a + 1, b - a - 1);
}

// The values of "enum('a','b')": comma-separated items in single quotes, a doubled quote inside
// standing for one
QStringList EnumValues(const QString& rest) {
    // Commas and parentheses count as separators only outside quotes: "('a,b','it''s')" gives a,b
    // and it's. Characters between the quoted items are skipped, and "()" gives one empty value.
    QStringList values;
    const int open = rest.indexOf(QLatin1Char('('));
    if (open < 0) return values;
    QString item;
    bool quoted = false;
    for (int i = open + 1; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (quoted) {
            if (c == QLatin1Char('\'')) {
                if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\'')) {
                    item += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                item += c;
            }
        } else if (c == QLatin1Char('\'')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            values << item;
            item.clear();
        } else if (c == QLatin1Char(')')) {
            values << item;
            return values;
        }
    }
    // Reached only when the text ends before a closing parenthesis; the item read so far is kept.
    values << item;
    return values;
}

// "current_timestamp", "CURRENT_TIMESTAMP()", "current_timestamp(3)" and "now()" alike
bool IsCurrentTimestamp(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("current_timestamp") || v.startsWith(QLatin1String("current_timestamp(")) ||
           v.startsWith(QLatin1String("now("));
}

bool IsPlainLiteral(const QString& v) {
    // Accepts quoted strings, also with line breaks in them, plain numbers such as -1.5e3, and bit
    // or hex literals such as b'01' and 0x1F. The anchors make the whole text count, so 1 + 2 is
    // no literal.
    static const QRegularExpression literal(QStringLiteral("^(?:'.*'|[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?|[bBxX]'[^']*'|0[xX][0-9a-fA-F]+|0[bB][01]+)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return literal.match(v).hasMatch();
}

TMySQLSchema* MySchema(IKLR_Schema* schema) { return schema ? dynamic_cast<TMySQLSchema*>(schema->GetImplementor()) : nullptr; }

bool SchemaFeature(IKLR_Schema* schema, int feature) {
    // Without a schema or its options a feature counts as not supported.
    IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr;
    return options && options->SupportsFeature(feature);
}

}  // namespace

QString MySQLDefaultFromCatalogue(const QString& sqlDefault) {
    const QString v = sqlDefault.trimmed();
    // Only the bare word means no default. A quoted 'NULL' is a string value and passes the next
    // test as a literal.
    if (v.isEmpty() || v.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) return QString();
    if (IsPlainLiteral(v) || IsCurrentTimestamp(v) || v.startsWith(QLatin1Char('('))) return v;
    // uuid() becomes (uuid()). GetCreateSQL takes the leading parenthesis as the sign not to quote
    // the value, whatever the column's type.
    return QLatin1Char('(') + v + QLatin1Char(')');
}

void TMySQLColumn::SetDatatype(TKLR_Datatype value) {
    // Setting the same type again keeps both texts; they describe the old type only once the type
    // really changes.
    if (m_s.Datatype != value) {
        m_my.RawType.clear();
        m_my.DisplayWidth.clear();
    }
    Model::SetDatatype(value);
}

void TMySQLColumn::SetAutoInc(bool value) {
    if (m_s.AutoInc == value) return;
    m_s.AutoInc = value;
    // The fields are written directly, not through their setters, so one Changed call covers them
    // all. A column that already exists keeps its key and null flags.
    if (value && IsNew()) {
        m_s.PrimaryKey = true;
        m_s.NotNull = true;
    }
    Changed();
}

void TMySQLColumn::SetPrimaryKey(bool value) {
    if (m_s.PrimaryKey == value) return;
    m_s.PrimaryKey = value;
    // The counterpart of SetAutoInc: on a new column, taking the key away also takes
    // AUTO_INCREMENT away, so the two flags stay consistent from either side.
    if (IsNew()) {
        if (!value) m_s.AutoInc = false;
        else m_s.NotNull = true;
    }
    Changed();
}

void TMySQLColumn::SetCharacterSet(const QString& value) {
    klrmodel::SetAndTell(*this, m_s.CharacterSet, value);
    // A collation's name starts with its character set: latin1_swedish_ci stays with latin1 and is
    // dropped when the set becomes utf8.
    if (value.isEmpty() || !m_s.Collation.startsWith(value, Qt::CaseInsensitive)) m_s.Collation.clear();
}

void TMySQLColumn::SetEnumValues(const KStringList& values) {
    const auto trimmed = [](const KStringList& l) {
        QStringList r;
        for (const QString& s : l) r << s.trimmed();
        return r;
    };
    // Blanks are ignored only for the comparison. When the lists do differ, the values are stored
    // as given, blanks included.
    if (trimmed(values) == trimmed(m_s.EnumValues)) return;
    m_s.EnumValues.Assign(values);
    Changed();
}

void TMySQLColumn::SetFieldTypeString(const QString& typeName) {
    SetDatatype(KLR_StringToDataType(typeName, GetCurrentSchema()));
    // The national character types imply utf8, so the set is fixed here and a collation left from
    // an earlier type is cleared.
    if (m_s.Datatype == dtNChar || m_s.Datatype == dtNVarChar) {
        m_s.CharacterSet = QStringLiteral("utf8");
        m_s.Collation.clear();
    }
}

void TMySQLColumn::ParseTypeText(const QString& typeText) {
    const QString full = typeText.trimmed();
    // Keywords are looked up in the lower-case text. Both texts have the same positions, so an
    // index found in one can be used to cut the other.
    const QString lower = full.toLower();
    QString base, rest;
    // "int(10) unsigned" splits into "int" and "(10) unsigned". "int unsigned" splits at the
    // blank, and rest stays empty, so no length is read.
    const int paren = lower.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        base = lower.left(paren);
        rest = lower.mid(paren);
    } else {
        const int blank = lower.indexOf(QLatin1Char(' '));
        base = blank < 0 ? lower : lower.left(blank);
    }
    base = base.trimmed();
    // BINARY(n) is the server's fixed-length byte string
    SetDatatype(base == QLatin1String("binary") ? dtBinary : KLR_StringToDataType(base, GetCurrentSchema()));
    if (m_s.Datatype == dtUnknown) {
        // Kept as the server wrote it, so that the statements give the column back unchanged
        m_my.RawType = full;
        // Length and flags are not parsed, as the kept text already contains them. The text has to
        // be stored after SetDatatype, which clears it when the type changes.
        return;
    }
    if (m_s.Datatype == dtSet || m_s.Datatype == dtEnum) {
        // The values keep their case: read from the text as given
        KStringList values(EnumValues(full.mid(paren)));
        SetEnumValues(values);
    } else if (rest.contains(QLatin1Char('('))) {
        if (m_s.Datatype == dtDecimal || m_s.Datatype == dtNumeric || m_s.Datatype == dtFloat32 || m_s.Datatype == dtDouble) {
            // For "decimal(10,2)" inner is "10,2", which gives length 10 and scale 2. Without a
            // comma, as in "float(7)", the scale is set to empty, so none is left from before.
            const QString inner = Between(rest, QLatin1Char('('), QLatin1Char(')'));
            const int comma = inner.indexOf(QLatin1Char(','));
            SetLength(comma < 0 ? inner : inner.left(comma));
            SetScale(comma < 0 ? QString() : inner.mid(comma + 1));
        } else {
            SetLength(Between(rest, QLatin1Char('('), QLatin1Char(')')));
            // An integer's is its display width, as the server holds it
            if (IntTypes.Contains(m_s.Datatype)) SetDisplayWidth(m_s.Length);
        }
    }
    // Each flag is set either way, so parsing a type without the word turns off a flag that was
    // on.
    SetUnsigned(lower.contains(QLatin1String("unsigned")));
    SetZeroFill(lower.contains(QLatin1String("zerofill")));
    SetBinary(lower.contains(QLatin1String("binary")));
}

QString TMySQLColumn::GetDatatypeStringFull() {
    // The server's own text comes first, since an unmapped type has no name to build from.
    if (m_s.Datatype == dtUnknown && !m_my.RawType.isEmpty()) return m_my.RawType;
    IKLR_Schema* schema = GetCurrentSchema();
    QString name = KLR_DatatypeToString(m_s.Datatype, schema, 0);
    // A name from the schema's options replaces the general one, but only when it is not empty.
    if (IKLR_SchemaOptions* options = schema ? schema->GetSchemaOptions() : nullptr) {
        const QString own = options->DatatypeString(m_s.Datatype);
        if (!own.isEmpty()) name = own;
    }
    // Length 10 and scale 2 are written as (10, 2). Without a scale the next test writes the
    // length alone.
    if (!m_s.Scale.isEmpty() && (m_s.Datatype == dtDecimal || m_s.Datatype == dtNumeric))
        return QStringLiteral("%1(%2, %3)").arg(name, m_s.Length, m_s.Scale);
    if (DT_LENGTH_EDITABLE.Contains(m_s.Datatype) && !m_s.Length.isEmpty()) return QStringLiteral("%1(%2)").arg(name, m_s.Length);
    // The display width the server holds (tinyint(1) is not tinyint(4)), the digits of a float
    if (IntTypes.Contains(m_s.Datatype) && !m_my.DisplayWidth.isEmpty()) return QStringLiteral("%1(%2)").arg(name, m_my.DisplayWidth);
    // Length 7 and scale 3 give float(7,3); length 7 alone gives float(7).
    if (FloatTypes.Contains(m_s.Datatype) && !m_s.Length.isEmpty())
        return m_s.Scale.isEmpty() ? QStringLiteral("%1(%2)").arg(name, m_s.Length) : QStringLiteral("%1(%2,%3)").arg(name, m_s.Length, m_s.Scale);
    // Newer servers take the length of a time type as its fractional seconds, not a display width:
    // leaving it out would cut the stored values
    if ((m_s.Datatype == dtTime || m_s.Datatype == dtDateTime || m_s.Datatype == dtTimeStamp) && !m_s.Length.isEmpty()) {
        // For an older server, or when the schema is not known, the length is left out and the
        // bare type name returned.
        auto* my = MySchema(schema);
        if (my && my->NewerThan51) return QStringLiteral("%1(%2)").arg(name, m_s.Length);
    }
    return name;
}

QString TMySQLColumn::GetCreateSQL() {
    IKLR_Schema* schema = GetCurrentSchema();
    TMySQLSchema* my = MySchema(schema);
    const bool feature1 = SchemaFeature(schema, 1);
    // The longest delimited name of the table sets the padding, so the types line up when the
    // definitions stand below one another. Without a relation the width is 0 and nothing is
    // padded.
    int width = 0;
    if (GetRelation()) {
        TKLR_InterfaceList* columns = GetRelation()->GetColumns();
        for (int i = 0; i < columns->Count(); ++i) width = std::max<int>(width, DelimitedName(columns->Get(i)->GetName()).size());
    }
    QString type = GetDatatypeStringFull();
    // GetDatatypeStringFull gives only the name of these two types, so the value list is added
    // here, each value as a string literal.
    if (m_s.Datatype == dtSet || m_s.Datatype == dtEnum) {
        QStringList quoted;
        for (const QString& v : m_s.EnumValues) quoted << MySQLStringLiteral(v);
        type += QLatin1Char('(') + quoted.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    QString charset, collate, binary, unsignedPart, zeroFill, notNull, defaultPart, autoInc;
    if (DT_CHARSET_SUPPORTED.Contains(m_s.Datatype) && feature1 && !m_s.CharacterSet.isEmpty())
        charset = QStringLiteral("CHARACTER SET ") + m_s.CharacterSet + QLatin1Char(' ');
    // The collation is written only together with a character set; one set alone is left out.
    if ((DT_CHARSET_SUPPORTED.Contains(m_s.Datatype) || DT_COLLATION_SUPPORTED.Contains(m_s.Datatype)) && feature1 &&
        !m_s.CharacterSet.isEmpty() && !m_s.Collation.isEmpty())
        collate = QStringLiteral("COLLATE ") + m_s.Collation + QLatin1Char(' ');
    // With a collation the binary collation says it; BINARY after COLLATE is refused
    if ((m_s.Datatype == dtChar || m_s.Datatype == dtVarChar) && m_my.Binary && collate.isEmpty()) binary = QStringLiteral("BINARY ");
    // SetDatatype does not reset these flags, so a column changed from int to varchar may still
    // have them. The type test keeps them out of its definition.
    const bool numerical = IntTypes.Contains(m_s.Datatype) || FloatTypes.Contains(m_s.Datatype);
    if (numerical && m_my.Unsigned) unsignedPart = QStringLiteral("UNSIGNED ");
    if (numerical && m_my.ZeroFill) zeroFill = QStringLiteral("ZEROFILL ");
    if (m_s.NotNull) notNull = QStringLiteral("NOT NULL ");
    // Comment and check bring their own leading blank because they are added after the rest has
    // been trimmed.
    const QString comment = m_my.Comment.isEmpty() ? QString() : QStringLiteral(" COMMENT ") + MySQLStringLiteral(m_my.Comment);
    const QString check = m_s.Check.isEmpty() ? QString() : QStringLiteral(" CHECK (") + m_s.Check + QLatin1Char(')');
    // Generated columns return from this branch, so the default, ON UPDATE and AUTO_INCREMENT code
    // below is never reached for them.
    if (!m_s.ComputedBy.isEmpty()) {
        // A generated column takes no default, no AUTO_INCREMENT and no ON UPDATE
        const QString generated = QStringLiteral("GENERATED ALWAYS AS (") + m_s.ComputedBy + QStringLiteral(") ") +
                                  (m_my.GeneratedStored ? QStringLiteral("STORED ") : QStringLiteral("VIRTUAL "));
        const QString name = DelimitedName(GetName());
        return (name.leftJustified(width) + QLatin1Char(' ') + type + QLatin1Char(' ') + charset + collate + unsignedPart + zeroFill +
                generated + notNull)
                   .trimmed() +
               comment + check;
    }
    if (!m_s.Default.isEmpty()) {
        // (an expression in parentheses is the server's own, as DEFAULT (CURRENT_DATE))
        QString value = m_s.Default;
        // Only text, set, enum and date or time values are quoted: abc on a varchar becomes 'abc',
        // while 5 on an int stays 5. A value that already starts with a quote is taken as a
        // finished literal.
        const bool quote = !IsCurrentTimestamp(value) && value.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0 &&
                           !value.startsWith(QLatin1Char('\'')) && !value.startsWith(QLatin1Char('(')) &&
                           (CharTypes.Contains(m_s.Datatype) || m_s.Datatype == dtSet || m_s.Datatype == dtEnum ||
                            DateTimeTypes.Contains(m_s.Datatype));
        if (quote) value = MySQLStringLiteral(value);
        defaultPart = QStringLiteral("DEFAULT ") + value + QLatin1Char(' ');
    } else if (m_s.NotNull && !m_s.AutoInc && !BlobTypes.Contains(m_s.Datatype) && !TextBlobTypes.Contains(m_s.Datatype) &&
               m_s.Datatype == dtTimeStamp && my && my->Version >= v41x && !my->ExplicitDefaultsForTimestamp) {
        // With no default stated, such a server may give a NOT NULL timestamp both DEFAULT and ON
        // UPDATE CURRENT_TIMESTAMP by itself. Writing the default out prevents the unasked ON
        // UPDATE.
        defaultPart = QStringLiteral("DEFAULT CURRENT_TIMESTAMP ");
    }
    // The clause is added with or without a default, and after it.
    if (!m_my.OnUpdate.isEmpty()) defaultPart += m_my.OnUpdate + QLatin1Char(' ');
    if (m_s.AutoInc) autoInc = QStringLiteral("AUTO_INCREMENT ");
    const QString name = DelimitedName(GetName());
    // Each filled part ends in a blank and an empty one adds nothing, so the parts join without
    // separators and only the end needs trimming. The type attributes have to stand directly after
    // the type.
    QString text = name.leftJustified(width) + QLatin1Char(' ') + type + QLatin1Char(' ') + charset + collate + binary +
                   unsignedPart + zeroFill + notNull + defaultPart + autoInc;
    return text.trimmed() + comment + check;
}

// CHANGE takes the old name and then a full definition: renaming a to b gives CHANGE `a` `b` and
// the type. Whatever the definition leaves out, the server drops from the column.
QString TMySQLColumn::GetAlterSQL() { return QStringLiteral("CHANGE ") + DelimitedName(m_saved.Name) + QLatin1Char(' ') + GetCreateSQL(); }

QString TMySQLColumn::GetDefaultDefaultValue() {
    // The results are SQL text, quotes included, ready to stand after DEFAULT. Text blobs are
    // excluded here and end in the empty result below.
    if ((CharTypes.Contains(m_s.Datatype) && !TextBlobTypes.Contains(m_s.Datatype)) || m_s.Datatype == dtSet) return QStringLiteral("''");
    if (IntTypes.Contains(m_s.Datatype) || FloatTypes.Contains(m_s.Datatype)) return QStringLiteral("0");
    switch (m_s.Datatype) {
    // The first listed value is the one MySQL itself falls back to for a NOT NULL enum.
    case dtEnum: return m_s.EnumValues.IsEmpty() ? QString() : MySQLStringLiteral(m_s.EnumValues[0]);
    case dtDate: return QStringLiteral("'0000-00-00'");
    case dtTime: return QStringLiteral("'00:00:00'");
    case dtDateTime: return QStringLiteral("'0000-00-00 00:00:00'");
    case dtTimeStamp: return QStringLiteral("CURRENT_TIMESTAMP");
    case dtYear: return QStringLiteral("'0000'");
    default: return QString();
    }
}

IKLR_BaseInterface* TMySQLColumn::Copy() {
    IKLR_BaseInterface* copyIntf = Model::Copy();
    if (auto* copy = dynamic_cast<TMySQLColumn*>(copyIntf->GetImplementor())) {
        // The extras are assigned before Loaded, so the copy is complete when its state is saved.
        copy->m_my = m_my;
        // A copy's ALTER TABLE starts from the state it was copied in
        copy->Loading();
        copy->Loaded();
    }
    return copyIntf;
}

void TMySQLColumn::ModifyFromChangedCopy(IKLR_BaseInterface* copyIntf) {
    // A null copy or one of another class leaves the extras unchanged.
    if (auto* copy = dynamic_cast<TMySQLColumn*>(copyIntf ? copyIntf->GetImplementor() : nullptr)) m_my = copy->m_my;
    Model::ModifyFromChangedCopy(copyIntf);
}

TMessageList* TMySQLColumn::SaveMessages() {
    Model::SaveMessages();
    const QString prefix = QStringLiteral("Column \"") + GetName() + QLatin1Char('"');
    // The fallback stands in for an empty or non-numeric length, so the range tests stay quiet
    // about it and the separate length test reports it.
    const auto toInt = [](const QString& s, int fallback) {
        bool ok = false;
        const int v = s.toInt(&ok);
        return ok ? v : fallback;
    };
    // A view's column is a name in its column clause: the server takes its type from the query
    if (GetRelation() && Supports<IKLR_View>(GetRelation())) return Messages();
    // An unmapped type also reads as dtUnknown, but its kept text is a usable type, so only a
    // column without either is an error.
    if (m_s.Datatype == dtUnknown && m_my.RawType.isEmpty()) AddMessage(mlError, prefix + QStringLiteral(" has no datatype specified."));
    if ((m_s.Datatype == dtChar || m_s.Datatype == dtVarChar) && toInt(m_s.Length, 0) > 255) {
        // A length of 300 is a warning where the schema has feature 2 and an error where it has
        // not; 255 passes in both cases.
        if (SchemaFeature(GetCurrentSchema(), 2))
            AddMessage(mlWarning, prefix + QStringLiteral(" has a length longer than 255 and will be converted to TEXT."));
        else
            AddMessage(mlError, prefix + QStringLiteral(" cannot be longer than 255."));
    }
    if (m_s.Datatype == dtChar || m_s.Datatype == dtVarChar || m_s.Datatype == dtCString || m_s.Datatype == dtNChar ||
        m_s.Datatype == dtNVarChar) {
        bool ok = false;
        // An empty length fails the conversion too, so a varchar without a length is an error.
        m_s.Length.toInt(&ok);
        if (!ok) AddMessage(mlError, prefix + QStringLiteral(" has no (valid) length specified."));
    }
    if ((m_s.Datatype == dtSet || m_s.Datatype == dtEnum) && m_s.EnumValues.IsEmpty())
        AddMessage(mlError, prefix + QStringLiteral(" of type SET/ENUM has no \"possible values\" entered."));
    // A BIT without a length has one bit, hence the fallback of 1.
    if (m_s.Datatype == dtBit && toInt(m_s.Length, 1) > 64)
        AddMessage(mlError, prefix + QStringLiteral(" of type BIT cannot have a longer length than 64."));
    if (m_s.Datatype == dtSet || m_s.Datatype == dtEnum) {
        // Case is ignored, so 'A' and 'a' count as duplicates. The loop stops at the first pair,
        // giving one warning per column.
        QStringList seen;
        for (const QString& v : m_s.EnumValues) {
            if (seen.contains(v, Qt::CaseInsensitive)) {
                AddMessage(mlWarning, prefix + QStringLiteral(" has duplicate \"possible values\" for datatype SET/ENUM."));
                break;
            }
            seen << v;
        }
    }
    return Messages();
}
